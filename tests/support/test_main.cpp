#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Tests check log lines through sinks; only warnings and errors reach the terminal.
    mf::Log::setLevel(mf::LogLevel::Debug);
    mf::Log::setStderrEnabled(false);
    mf::Log::addSink([](mf::LogLevel l, std::string_view line) {
        if (l >= mf::LogLevel::Warning) fprintf(stderr, "[log] %.*s\n", int(line.size()), line.data());
    });
    return RUN_ALL_TESTS();
}
