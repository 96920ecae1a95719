#pragma once

#include <QString>

// Text from outside (addresses, a server's words) made fit to show and log.
namespace platform {

// The text with the password of every address in it written as "***"
// ("http://ann:***@host/..."), also where the rest of an address doesn't
// parse; anything else as it is.
QString hidePasswords(const QString &text);

// The text with its control characters written out (\r, \n, \t, \x1B,
// \u0085...), so that it stays one line and a terminal that shows it does
// nothing but show it. Backslashes stay as they are (Windows paths).
QString escapeControls(const QString &text);

} // namespace platform
