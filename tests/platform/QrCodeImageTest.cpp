/*
 * Checks that QrCodeImage::firstText reads back the text of QR codes drawn by qrencode at test
 * time and finds a code placed inside a larger JPEG. It also checks that blank, non-image, empty,
 * oversized and unreadable paths are refused with fixed messages. The fixture writes every input
 * into its own Folder. The sentence helper turns either outcome into one string, so a refusal's
 * message can be compared directly.
 */
#include "platform/QrCodeImage.h"

#include "platform/PlatformError.h"
#include "support/FileSystem.h"

#include <QImage>
#include <QPainter>
#include <fstream>
#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::testing::Folder;

namespace {

// QR codes drawn at test time by qrencode (Debian's `qrencode`), as a site's set-up page shows
// them: 4 pixels a module and the standard quiet zone.
class QrCodeImageTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& contents) {
        const std::string path = (folder_.path() / name).string();
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::string qrCode(const std::string& text, const std::string& name = "code.png") {
        const std::string input = file(name + ".txt", text);
        const std::string output = (folder_.path() / name).string();
        // -r reads the text from a file, so newlines and non-ASCII text reach qrencode unaltered;
        // -s 4 sets four pixels per module. Paths are single-quoted for the shell.
        const std::string command =
            std::string(QRENCODE_PATH) + " -s 4 -o '" + output + "' -r '" + input + "'";
        // A failed command fails the test but still returns the path, so firstText then reports on
        // the missing image.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return output;
    }

    std::string sentence(const std::string& path) {
        try {
            // The "read: " prefix keeps a successful read from matching any refusal message.
            return "read: " + QrCodeImage::firstText(path);
        } catch (const PlatformError& error) {
            return error.what();
        }
    }

    Folder folder_;
};

TEST_F(QrCodeImageTest, TheCodesTextComesBackExactly) {
    const std::string uri =
        "otpauth://totp/B%C3%A4ckerei:j%C3%B6rg?secret=JBFHX9CSUMMI2IFV&issuer=B%C3%A4ckerei";
    EXPECT_EQ(QrCodeImage::firstText(qrCode(uri)), uri);
    const std::string utf8 = "Bäckerei: jörg, 秘密";
    EXPECT_EQ(QrCodeImage::firstText(qrCode(utf8, "utf8.png")), utf8);
}

// A photo or screenshot: the code in a corner of a larger picture, saved as JPEG.
TEST_F(QrCodeImageTest, ACodeInsideALargerJpegIsFound) {
    const std::string uri = "otpauth://totp/Shop:me?secret=JBFHX9CSUMMI2IFV&issuer=Shop";
    QImage code(QString::fromStdString(qrCode(uri)));
    ASSERT_FALSE(code.isNull());
    QImage screenshot(900, 700, QImage::Format_RGB32);
    screenshot.fill(QColor(235, 240, 245));
    {
        QPainter painter(&screenshot);
        painter.fillRect(40, 40, 500, 60, QColor(30, 60, 120));
        painter.drawImage(560, 300, code);
    }
    const std::string path = (folder_.path() / "screenshot.jpg").string();
    ASSERT_TRUE(screenshot.save(QString::fromStdString(path), "JPEG", 90));
    EXPECT_EQ(QrCodeImage::firstText(path), uri);
}

TEST_F(QrCodeImageTest, WhatHoldsNoCodeIsRefusedWithItsReason) {
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const std::string blankPath = (folder_.path() / "blank.png").string();
    ASSERT_TRUE(blank.save(QString::fromStdString(blankPath)));
    EXPECT_EQ(sentence(blankPath), "No QR code was found in the image.");

    EXPECT_EQ(sentence(file("notes.png", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV")),
              "The file is not an image that can be read.");
    EXPECT_EQ(sentence(file("empty.png", "")), "The file is not an image that can be read.");

    // One byte over the limit, as a sparse file.
    const std::string large = file("large.png", "");
    // Resizing the empty file creates a sparse file one byte over the limit without writing its
    // contents.
    std::filesystem::resize_file(large, QrCodeImage::largestFile + 1);
    EXPECT_EQ(sentence(large), "The image is larger than 20 MB.");

    // A folder and a missing file both give a message starting with "Could not read"; rfind from
    // position 0 tests only that prefix.
    EXPECT_EQ(sentence(folder_.path().string()).rfind("Could not read", 0), 0u)
        << sentence(folder_.path().string());
    EXPECT_EQ(sentence((folder_.path() / "missing.png").string()).rfind("Could not read", 0), 0u);
}

} // namespace
