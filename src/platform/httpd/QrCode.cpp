// QrCode: libqrencode's symbol read into plain modules.
#include "platform/httpd/QrCode.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace plat {

std::optional<QrModules> EncodeQr(std::string_view text) {
    const std::string terminated(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    QrModules modules;
    modules.size = code->width;
    const size_t count = static_cast<size_t>(code->width) * code->width;
    modules.dark.resize(count);
    // The lowest bit of each byte is the module's colour; the others say what part of the symbol it is.
    for (size_t i = 0; i < count; ++i) modules.dark[i] = code->data[i] & 1;
    return modules;
}

}  // namespace plat
