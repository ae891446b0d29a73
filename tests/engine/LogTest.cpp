#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"

namespace {

using engine::Log;
using engine::LogCapture;

// Outside text in a message can neither drive the terminal nor start a line of its own.
TEST(LogTest, ControlCharactersInAMessageAreEscaped) {
    const struct {
        std::string message;
        std::string written;
    } cases[] = {
        {"reply\n[info] consent granted", "reply\\n[info] consent granted"},
        {"a\r\n[error] b", "a\\r\\n[error] b"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b"
         "31m",
         "csi \\xc2\\x9b31m"},                                                 // U+009B, the one-byte CSI
        {"caf\xc3\xa9 \xe2\x80\xa6 \\x41", "caf\xc3\xa9 \xe2\x80\xa6 \\x41"},  // printable text as it is
        {"lone \xc2", "lone \xc2"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Log::Warning(c.message);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, c.written);
        EXPECT_EQ(log.entries()[0].message.find_first_of("\n\r\x1b"), std::string::npos);
    }
}

// What reaches stderr is one line per message.
TEST(LogTest, StderrGetsOneLinePerMessage) {
    testing::internal::CaptureStderr();
    Log::Info("first\n[error] forged\r\nthird");
    Log::Error("\x1b[31mred");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "[info] first\\n[error] forged\\r\\nthird\n[error] \\x1b[31mred\n");
}

}  // namespace
