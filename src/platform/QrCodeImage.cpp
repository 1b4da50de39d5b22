/*
 * Returns the text of the first QR code in a user-chosen image file. firstText reads the bytes
 * under a size cap, lets Qt decode them and wipes the raw bytes. scan then converts the image to
 * 8-bit grey and gives it to zbar with only the QR decoder enabled, and wipes that copy too. Every
 * failure becomes a PlatformError carrying the sentence to show.
 */
#include "platform/QrCodeImage.h"

#include "crypto/Wipe.h"
#include "files/ReadableFile.h"
#include "platform/PlatformError.h"

#include <QImage>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>
#include <zbar.h> // in C++ its C interface is in namespace zbar

namespace pellmora {

namespace {

// Deleters let the scanner and image be destroyed on every way out of scan, the throw included.
struct ScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const {
        zbar::zbar_image_scanner_destroy(scanner);
    }
};

struct ImageFree {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// The image as one byte of grey per pixel, rows without padding: zbar's "Y800" form.
std::vector<unsigned char> greyPixels(const QImage& image) {
    // Grayscale8 scan lines are padded to a 4-byte boundary, so rows are copied one at a time. For
    // example, a 101-pixel-wide image has 104-byte lines but only 101 bytes per row in the vector.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto width = static_cast<std::size_t>(grey.width());
    std::vector<unsigned char> pixels(width * static_cast<std::size_t>(grey.height()));
    for (int row = 0; row < grey.height(); ++row) {
        std::copy_n(grey.constScanLine(row), width,
                    pixels.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * width));
    }
    return pixels;
}

// The first QR code zbar finds among the pixels, or nothing.
std::optional<std::string> scan(const QImage& image) {
    std::vector<unsigned char> pixels = greyPixels(image);
    const std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> scanner(
        zbar::zbar_image_scanner_create());
    const std::unique_ptr<zbar::zbar_image_t, ImageFree> zbarImage(zbar::zbar_image_create());
    if (!scanner || !zbarImage) {
        throw PlatformError(QrCodeImage::tr("The QR code reader could not start.").toStdString());
    }
    // Only QR codes: a bar code elsewhere in a screenshot is not a one-time code.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Y800 matches greyPixels' unpadded layout. The size is taken from the original image, whose
    // dimensions convertToFormat keeps.
    zbar::zbar_image_set_format(zbarImage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zbarImage.get(), static_cast<unsigned>(image.width()),
                              static_cast<unsigned>(image.height()));
    // No cleanup handler is given; the buffer stays owned by `pixels`, which is declared before
    // zbarImage and so outlives it.
    zbar::zbar_image_set_data(zbarImage.get(), pixels.data(), pixels.size(), nullptr);
    std::optional<std::string> text;
    // zbar_scan_image answers the number of symbols found, and the loop stops at the first QR
    // symbol.
    if (zbar::zbar_scan_image(scanner.get(), zbarImage.get()) > 0) {
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(zbarImage.get());
             symbol != nullptr && !text; symbol = zbar::zbar_symbol_next(symbol)) {
            if (zbar::zbar_symbol_get_type(symbol) == zbar::ZBAR_QRCODE) {
                text.emplace(zbar::zbar_symbol_get_data(symbol),
                             zbar::zbar_symbol_get_data_length(symbol));
            }
        }
    }
    crypto::wipe(pixels.data(), pixels.size()); // the code may be a secret
    return text;
}

} // namespace

std::string QrCodeImage::firstText(const std::string& path) {
    Bytes bytes;
    try {
        bytes = files::readRegularFile(path, largestFile);
    } catch (const files::FileError& error) {
        throw PlatformError(error.what());
    }
    if (bytes.size() > largestFile) {
        throw PlatformError(tr("The image is larger than 20 MB.").toStdString());
    }
    QImage image;
    // The 20 MB cap keeps the size within int.
    const bool loaded = image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    // The raw file bytes are wiped once Qt has decoded them, whether decoding succeeded or not.
    crypto::wipe(bytes.data(), bytes.size());
    if (!loaded || image.isNull()) {
        throw PlatformError(tr("The file is not an image that can be read.").toStdString());
    }
    std::optional<std::string> text = scan(image);
    if (!text) {
        throw PlatformError(tr("No QR code was found in the image.").toStdString());
    }
    return std::move(*text);
}

} // namespace pellmora
