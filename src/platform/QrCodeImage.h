#pragma once

#include <QCoreApplication>
#include <cstddef>
#include <string>

namespace pellmora {

// A QR code read from an image file the user chose (a screenshot of a site's one-time code
// set-up, say): Qt reads the image, libzbar finds the code. Its own library (pellmora_qr), so
// only what reads QR codes links libzbar.
class QrCodeImage {
    Q_DECLARE_TR_FUNCTIONS(pellmora::QrCodeImage)

public:
    // The largest image file read: far above any screenshot or photo of a code.
    static constexpr std::size_t largestFile = 20 * 1024 * 1024;

    // The text of the first QR code in the image at `path` (any format Qt reads: PNG, JPEG,
    // GIF, BMP, ...). The file is read once, like every file named from outside. Throws
    // PlatformError with the sentence to show: the file cannot be read or is not a regular
    // file, is larger than `largestFile`, is not an image, or holds no QR code.
    static std::string firstText(const std::string& path);
};

} // namespace pellmora
