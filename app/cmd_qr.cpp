// velmora qr encode TEXT -o FILE.png [--size N] [--margin M] | velmora qr decode FILE
// Both go through the AR library's QR classes, as the app's scanning does.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "Commands.h"
#include "HostCommon.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/DisplayText.h"
#include "zorv/Errors.h"
#include "zorv/QRCodes/QREncoder.h"
#include "zorv/QRCodes/QRReader.h"

namespace velmora::cli {
namespace {

using ZORV::QRCodes::QREncoder;

// Pictures to decode are read whole; a camera frame or a printed code is far smaller.
constexpr std::streamoff kMaxPictureFileBytes = 64ll << 20;

// Encode turns text into a texture, then PNG bytes, then a file; Decode reads a file whole, turns
// it into a picture and searches that for a code. Parsing fills the fields first, and Run only
// picks the branch. The exit status is 0 for success, 1 when no texture, picture or code comes of
// the input, and 2 for refused encode arguments or an output file that cannot be written.
class QRCommand : public Command {
  public:
    CLI::App* Add(CLI::App& app) override {
        auto* sub = app.add_subcommand("qr", "Make a QR code picture or read one");
        // Exactly one of the two subcommands must be given, which is why Run can take "encode was
        // not parsed" to mean decode.
        sub->require_subcommand(1);
        encode_ = sub->add_subcommand("encode", "Write TEXT as a QR code PNG");
        encode_->add_option("text", text_, "The text to encode")->required();
        encode_->add_option("-o,--output", output_, "The PNG file to write")->required();
        encode_->add_option("--size", size_, "Width and height in pixels")->capture_default_str();
        encode_->add_option("--margin", margin_, "Quiet zone, in modules of the code")
            ->capture_default_str();
        decode_ = sub->add_subcommand("decode", "Print the text of the QR code in a picture");
        decode_->add_option("file", input_, "A PNG or JPEG picture")->required();
        return sub;
    }

    int Run() override {
        LogPrinter printer;
        return encode_->parsed() ? Encode() : Decode();
    }

  private:
    int Encode() {
        std::shared_ptr<engine::Texture2D> texture;
        try {
            texture = QREncoder::EncodeTexture(text_, size_, margin_);
        } catch (const ZORV::ArgumentOutOfRangeException& e) {
            // The exception's own text is shown here, while the handler below prints a fixed line
            // instead.
            std::cerr << "velmora: " << e.what() << "\n";
            return 2;
        } catch (const ZORV::ArgumentException&) {
            std::cerr << "velmora: the text to encode is empty\n";
            return 2;
        }
        if (!texture) return 1;  // the library's reason is logged
        const std::vector<std::uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
        std::ofstream out(output_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so it has to come before the test. A failed open,
        // write or flush leaves the stream in a failed state, and the one check below catches them
        // all.
        out.close();
        if (!out) {
            std::cerr << "velmora: cannot write " << engine::EscapeForDisplay(output_) << "\n";
            return 2;
        }
        return 0;
    }

    int Decode() {
        std::ifstream in(input_, std::ios::binary | std::ios::ate);
        if (!in) {
            std::cerr << "velmora: cannot read " << engine::EscapeForDisplay(input_) << "\n";
            return 1;
        }
        // The stream was opened at its end, so its position is the file's length. The limit is 64
        // * 1048576 = 67108864 bytes, and a file of exactly that length still passes.
        const std::streamoff length = in.tellg();
        if (length > kMaxPictureFileBytes) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(input_)
                      << " is larger than 64 MiB\n";
            return 1;
        }
        in.seekg(0);
        // tellg gives -1 when it fails. Cast straight to size_t, that would ask for an enormous
        // buffer, so a negative length becomes an empty one.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length > 0 ? length : 0));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto picture = engine::ImageConversion::Decode(bytes, 8192);
        if (!picture) {
            std::cerr << "velmora: " << engine::EscapeForDisplay(input_) << ": "
                      << engine::EscapeForDisplay(picture.error()) << "\n";
            return 1;
        }
        // A printed code may be light on dark: the command also looks at the picture inverted.
        const ZORV::QRCodes::QRReader reader(true, true);
        // The condition below tests done, then the result, then the value inside it, because each
        // test guards the next dereference. All three failures are reported alike, as no code
        // found.
        auto decoded = reader.DecodeAsync(picture->get());
        // Without a running engine the decode ends within the call.
        if (!decoded->done() || !decoded->result() || !*decoded->result()) {
            std::cerr << "velmora: no QR code found in " << engine::EscapeForDisplay(input_)
                      << "\n";
            return 1;
        }
        std::cout << **decoded->result() << "\n";
        return 0;
    }

    std::string text_, output_, input_;
    int size_ = 256;
    int margin_ = 4;
    CLI::App *encode_ = nullptr, *decode_ = nullptr;
};

RegisterCommand<QRCommand> registered;

}  // namespace
}  // namespace velmora::cli
