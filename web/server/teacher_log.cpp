/*
 * Puts the current local time before the text and flushes, so a redirected log is not held back in
 * a buffer.
 */
#include "teacher_log.h"

#include <cstdio>
#include <ctime>

void LogLine(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::printf("%s  %s\n", stamp, text.c_str());
    std::fflush(stdout);
}
