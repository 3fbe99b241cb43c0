#include "qr_terminal.h"

#include <qrencode.h>

#include <memory>

namespace {

constexpr int QuietZone = 2;  // modules of light border; a screen's contrast needs no more

}  // namespace

std::string QrCodeAsText(const std::string& text) {
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code) return {};
    const int width = code->width;
    auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= width) return false;
        return (code->data[y * width + x] & 1) != 0;
    };
    // Dark modules are black half or full blocks on an explicit white ground, so the code reads
    // the same on dark and light terminal themes.
    std::string lines;
    for (int y = -QuietZone; y < width + QuietZone; y += 2) {
        lines += "\033[30;47m";
        for (int x = -QuietZone; x < width + QuietZone; ++x) {
            bool top = dark(x, y), bottom = dark(x, y + 1);
            if (top && bottom) lines += "\u2588";
            else if (top) lines += "\u2580";
            else if (bottom) lines += "\u2584";
            else lines += " ";
        }
        lines += "\033[0m\n";
    }
    return lines;
}
