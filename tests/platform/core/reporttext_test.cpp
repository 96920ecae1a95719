#include "platform/core/reporttext.h"

#include <gtest/gtest.h>

using platform::escapeControls;
using platform::hidePasswords;

TEST(ReportText, PasswordsOfAddressesAreHiddenWhereverTheyStand)
{
    const std::pair<QString, QString> cases[] = {
        {"http://ann:secret@host/x.exe", "http://ann:***@host/x.exe"},
        {"Downloaded https://ann:p%40ss@host:8080/x to /tmp/x", "Downloaded https://ann:***@host:8080/x to /tmp/x"},
        {"Can't read the address \"ftp://u:pw@\"", "Can't read the address \"ftp://u:***@\""},
        {"http://ann@host/x (no password)", "http://ann@host/x (no password)"},
        {"http://host/a:b@c", "http://host/a:b@c"},
        {"C:\\Program Files\\Tarnwick\\", "C:\\Program Files\\Tarnwick\\"},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(hidePasswords(text), shown) << qPrintable(text);
}

TEST(ReportText, ControlCharactersAreWrittenOut)
{
    EXPECT_EQ(escapeControls(QString::fromUtf8("text/plain\x1b[2J\rDownload Complete\n\t\x7f\xc2\x85 caf\xc3\xa9 C:\\x")),
              QString::fromUtf8("text/plain\\x1B[2J\\rDownload Complete\\n\\t\\x7F\\u0085 caf\xc3\xa9 C:\\x"));
}
