/*
 * Stops a fuzz target at a failed check with the detail printed in hex, scans text for control
 * characters, and moves the process into a temporary directory that is removed at a normal exit.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

void FuzzCheckFailed(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!detail.empty()) {
        std::fputs("detail (bytes in hex): ", stderr);
        for (unsigned char byte : detail) std::fprintf(stderr, "%02x ", byte);
        std::fputc('\n', stderr);
    }
    std::abort();
}

bool HoldsControl(const std::string& text, const char* allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && std::strchr(allowed, byte) == nullptr) return true;
        if (byte == 0x7F) return true;
        // The mask matches second bytes 0x80 to 0x9F: C2 9B is caught, while in C2 A9 it gives
        // 0xA0 and the character passes.
        bool c1InUtf8 = byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        // After a byte with its high bit set, such a byte counts as part of a UTF-8 character,
        // like the 82 in E2 82 AC.
        bool loneC1 = byte >= 0x80 && byte <= 0x9F && (i == 0 || (static_cast<unsigned char>(text[i - 1]) & 0x80) == 0);
        if (c1InUtf8 || loneC1) return true;
    }
    return false;
}

namespace {

std::string ScratchDirectory;  // set by EnterScratchDirectory, removed at exit

void RemoveScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirectory, ignored);
}

}  // namespace

void EnterScratchDirectory(const char* stem) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/" + stem + "XXXXXX";
    // mkdtemp writes the final name into pattern, so chdir and the later removal both use it.
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("fuzz: scratch directory");
        std::abort();
    }
    ScratchDirectory = pattern;
    std::atexit(RemoveScratchDirectory);
}
