/*
 * Checks QR codes in both directions: text drawn into a square texture, and pixels read back into
 * text. Decoding is asynchronous: a call returns a shared result, a worker reads the pixels, and a
 * later engine frame delivers the outcome, so these tests keep an engine alive and step it. An
 * outcome has two layers: it fails when the input is missing, and it succeeds with an empty
 * optional when nothing could be read. The decoder's delay is shared static state, which the
 * fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "zorv/Errors.h"
#include "zorv/QRCodes/QRDecoder.h"
#include "zorv/QRCodes/QREncoder.h"
#include "zorv/QRCodes/QRReader.h"
#include "zorv/QRCodes/QRWriter.h"

using namespace ZORV::QRCodes;
using ZORV::ArgumentNullException;
using ZORV::ArgumentOutOfRangeException;

namespace {

// Steps until the decode is delivered; the worker is waited for first, so the frame it arrives
// in is the one the delay allows, not the one a slow machine allows.
QRDecodeOutcome Deliver(engine::Engine& eng, const QRDecodeResult& decoded, int maxFrames = 200) {
    engine::BackgroundWork::WaitForWorkers();
    eng.RunUntil([&] { return decoded->done(); }, maxFrames);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. The failed outcome below then stops the caller at its own ASSERT_TRUE.
    EXPECT_TRUE(decoded->done());
    return decoded->done() ? decoded->result() : QRDecodeOutcome(engine::Fail("not delivered"));
}

class QRCodesTest : public ::testing::Test {
  protected:
    void TearDown() override { QRDecoder::ResetState(); }
};

}  // namespace

TEST_F(QRCodesTest, EncodeTextureChecksTheMarginsAgainst256) {
    // 255 passes the check: at a size that holds the code with that quiet zone it draws.
    auto wide = QREncoder::EncodeTexture("ABC123", 1200, 255);
    // The margin counts modules on each side. The smallest QR code is 21 modules wide, so 21 + 2 *
    // 255 = 531 modules are needed, and 1200 pixels hold them at two pixels each.
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 1200);
    EXPECT_EQ(wide->height(), 1200);

    struct Case {
        int margins;
        const char* message;
    };
    // 256 is the first value refused at the top and -1 the first at the bottom. The two limits
    // have their own wording, and each message carries the refused value.
    const Case refused[] = {
        {256, "margins(256) cannot be equal to or greater than 256. (Parameter 'margins')"},
        {1000, "margins(1000) cannot be equal to or greater than 256. (Parameter 'margins')"},
        {-1, "margins(-1) cannot be less than zero. (Parameter 'margins')"},
    };
    for (const Case& c : refused) {
        // EXPECT_THROW would show only the type; catching the exception lets the test compare the
        // parameter's name and the text. ADD_FAILURE covers the case where nothing is thrown.
        try {
            (void)QREncoder::EncodeTexture("ABC123", 256, c.margins);
            ADD_FAILURE() << c.margins << " was accepted";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.paramName, "margins");
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(QRCodesTest, AnEmptyCodeIsRefusedByTheEncoderAndTheWriter) {
    EXPECT_THROW((void)QREncoder::EncodeTexture("", 256, 4), ArgumentNullException);
    QRWriter writer;
    try {
        (void)writer.Encode("", 256, 4);
        ADD_FAILURE() << "empty code accepted";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.paramName, "code");
    }
}

TEST_F(QRCodesTest, WriterLeavesTheMarginsToTheLibraryWhichLogsWhatItCannotDraw) {
    engine::LogCapture log;
    QRWriter writer;
    std::shared_ptr<engine::Texture2D> texture;
    // Unlike EncodeTexture, the writer does not throw for a margin above 255. At least 21 + 2 *
    // 300 = 621 modules do not fit into 256 pixels, so drawing fails, the missing colors fail the
    // texture step in turn, and the caller gets null and two log entries.
    ASSERT_NO_THROW(texture = writer.Encode("ABC123", 256, 300));
    EXPECT_FALSE(texture) << "a 256 pixel picture cannot hold a quiet zone of 300 modules";
    EXPECT_TRUE(
        log.ContainsSubstring("QREncoder.CreateRawColors(ABC123, 256, 300) has failed with error:\n"
                              "the code with a margin of 300 needs"));
    EXPECT_TRUE(
        log.Contains("QREncoder.CreateTextureFromRawColors failed because missing colors."));
    // The same writer draws a sound request afterwards.
    texture = writer.Encode("ABC123", 256, 4);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 256);
}

TEST_F(QRCodesTest, SquareTextureNeedsExactlyTheColorsOfItsSize) {
    // A 4 x 4 texture needs 4 * 4 * 4 = 64 bytes, four per pixel. The cases are no buffer, an
    // empty one, one pixel too few (60 bytes) and one too many (68).
    const std::optional<std::vector<std::uint8_t>> cases[] = {
        std::nullopt, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(4 * 4 * 4 - 4, 0),
        std::vector<std::uint8_t>(4 * 4 * 4 + 4, 0)};
    for (const auto& colors : cases) {
        // A fresh capture for each case keeps the message of an earlier one from satisfying the
        // check.
        engine::LogCapture log;
        EXPECT_FALSE(QREncoder::CreateSquareTextureFromRawColors(colors, 4));
        EXPECT_TRUE(
            log.Contains("QREncoder.CreateTextureFromRawColors failed because missing colors."));
    }
    std::vector<std::uint8_t> colors(4 * 4 * 4, 7);
    auto texture = QREncoder::CreateSquareTextureFromRawColors(colors, 4);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixels(), colors);
    EXPECT_GT(texture->version(), 0u) << "uploaded";
}

TEST_F(QRCodesTest, MissingInputsFailThroughTheResult) {
    engine::Engine eng;
    QRReader reader;
    struct Case {
        const char* name;
        QRDecodeResult result;
        const char* reason;
    };
    // The decodes are started while this table is built, and no frame is stepped afterwards.
    // Missing input must therefore finish the result within the call itself, and as a failure in
    // the result instead of an exception.
    const Case cases[] = {
        {"reader, no texture", reader.DecodeAsync(nullptr),
         "Value cannot be null. (Parameter 'texture')"},
        {"reader, no pixels", reader.DecodeAsync(std::vector<std::uint8_t>{}, 4, 4),
         "Value cannot be null. (Parameter 'rawColorRGB')"},
        {"decoder, no texture", QRDecoder::DecodeAsync(nullptr, true, false),
         "Value cannot be null. (Parameter 'texture')"},
        {"reader, empty frame", reader.DecodeAsync(engine::camera::SharedFrame{}),
         "Value cannot be null. (Parameter 'frame')"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.result->done()) << c.name;
        ASSERT_FALSE(c.result->result()) << c.name;
        EXPECT_EQ(c.result->result().error(), c.reason) << c.name;
    }
}

TEST_F(QRCodesTest, DecodesATextureCopiedAtTheCall) {
    engine::Engine eng;
    auto texture = QREncoder::EncodeTexture("channel/intro", 256, 4);
    ASSERT_TRUE(texture);
    QRReader reader;
    auto decoded = reader.DecodeAsync(texture.get());
    // The camera writes the next frame into the same texture while the worker reads.
    std::fill(texture->pixels().begin(), texture->pixels().end(), 255);
    // If the worker read the live texture instead of a copy, it could find only white here and
    // return nothing.
    auto outcome = Deliver(eng, decoded);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, "channel/intro");
}

TEST_F(QRCodesTest, NothingAndOnlySpacesDecodeAsNothing) {
    engine::Engine eng;
    QRReader reader;
    // One even grey holds no code at all, while the spaces below make a real code whose text is
    // blank. Both must end as a successful outcome with an empty optional, so callers need not
    // tell them apart.
    auto blank = std::make_shared<engine::Texture2D>(320, 240);
    std::fill(blank->pixels().begin(), blank->pixels().end(), 200);
    auto spaces = QREncoder::EncodeTexture("   ", 256, 4);
    ASSERT_TRUE(spaces);
    for (const engine::Texture2D* texture : {blank.get(), spaces.get()}) {
        auto outcome = Deliver(eng, reader.DecodeAsync(texture));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, std::nullopt);
    }
}

TEST_F(QRCodesTest, DecoderOptionsAreTheReadersOwn) {
    engine::Engine eng;
    auto code = QREncoder::EncodeTexture("ABC123", 200, 4);
    ASSERT_TRUE(code);
    for (auto& px : code->pixels())
        px = static_cast<std::uint8_t>(255 - px);  // light code on dark ground (alpha 0 is ignored)
    // The defaults do not look for light codes on dark ground, so the same picture that the second
    // reader decodes gives nothing here, as a success without text.
    QRReader defaults;
    EXPECT_TRUE(defaults.autoRotate());
    EXPECT_FALSE(defaults.tryInverted());
    auto plain = Deliver(eng, defaults.DecodeAsync(code.get()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, std::nullopt);
    QRReader inverted(true, true);
    auto found = Deliver(eng, inverted.DecodeAsync(code.get()));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, "ABC123");
    // The static decoder takes the same two options with each call, so it needs no reader to find
    // the inverted code.
    auto viaDecoder = Deliver(eng, QRDecoder::DecodeAsync(code.get(), true, true));
    ASSERT_TRUE(viaDecoder);
    EXPECT_EQ(*viaDecoder, "ABC123");
}

TEST_F(QRCodesTest, TheDelayHasA25MillisecondFloorInFrameTime) {
    struct Case {
        int delay;
        double waited;
    };
    // Delays below 25, zero and negative ones included, are raised to 25 milliseconds; 25 stays as
    // it is and 100 is waited in full.
    const Case cases[] = {{10, 0.025}, {0, 0.025}, {-5, 0.025}, {25, 0.025}, {100, 0.100}};
    for (const Case& c : cases) {
        engine::EngineOptions options;
        // Frames of one millisecond let the wait be measured exactly: 25 frames for the floor, 100
        // for the longest case. Frames of a sixtieth of a second would round 25 milliseconds up to
        // the next frame.
        options.frameDelta = 0.001;
        engine::Engine eng(options);
        eng.RunFrames(3);
        auto texture = QREncoder::EncodeTexture("ABC123", 128, 2);
        ASSERT_TRUE(texture);
        // The delay is set on the static decoder, yet it governs the reader's decode below, so it
        // has to be set before that call.
        QRDecoder::SetMilisecondsDelay(c.delay);
        const double start = engine::Time::time();
        auto decoded = QRReader().DecodeAsync(texture.get());
        double deliveredAt = -1;
        // The time is taken inside the callback, in the frame that delivers the text, and not
        // after the stepping has ended.
        decoded->OnDone([&](const QRDecodeOutcome&) { deliveredAt = engine::Time::time(); });
        auto outcome = Deliver(eng, decoded, 1000);
        ASSERT_TRUE(outcome) << c.delay;
        EXPECT_EQ(*outcome, "ABC123") << c.delay;
        EXPECT_NEAR(deliveredAt - start, c.waited, 1e-6) << "delay " << c.delay;
    }
}

TEST_F(QRCodesTest, DecodesASharedFrameWhereItIsAndHoldsItUntilTheText) {
    engine::Engine eng;
    auto texture = QREncoder::EncodeTexture("channel/intro", 256, 4);
    ASSERT_TRUE(texture);
    engine::camera::SharedFrame frame{
        std::make_shared<const std::vector<std::uint8_t>>(texture->pixels()), texture->width(),
        texture->height()};
    // Only frame holds the buffer at this point, so a higher count means that the decode shares it
    // and a return to this value means that it has let go.
    const auto before = frame.rgba.use_count();
    auto decoded = QRReader().DecodeAsync(frame);
    engine::BackgroundWork::WaitForWorkers();
    // The worker has ended but no frame has been stepped, so the reference lasts until delivery,
    // not just until the reading is over.
    EXPECT_GT(frame.rgba.use_count(), before) << "the decode holds the frame itself";
    auto outcome = Deliver(eng, decoded);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, "channel/intro");
    EXPECT_EQ(frame.rgba.use_count(), before) << "let go once the text has arrived";

    // A frame whose bytes do not make its size is the library's failure, logged, not a crash.
    engine::LogCapture log;
    auto wrong = Deliver(eng, QRReader().DecodeAsync(engine::camera::SharedFrame{
                                  std::make_shared<const std::vector<std::uint8_t>>(8, 0), 4, 4}));
    ASSERT_TRUE(wrong);
    // Wrong bytes differ from missing ones: 8 bytes where 64 are needed give a success without
    // text plus a log entry, while an empty frame makes the outcome itself fail.
    EXPECT_EQ(*wrong, std::nullopt);
    EXPECT_TRUE(log.ContainsSubstring("are fewer than 4 x 4 RGBA pixels"));
}

TEST_F(QRCodesTest, ALibraryFailureIsLoggedOnTheMainThreadAndDeliversNothing) {
    engine::Engine eng;
    engine::LogCapture log;
    // Eight bytes cannot be a 4 x 4 picture.
    auto decoded = QRReader().DecodeAsync(std::vector<std::uint8_t>(8, 0), 4, 4);
    engine::BackgroundWork::WaitForWorkers();
    // The worker is done but no frame has run, so the failure is known and still unlogged. The
    // entry appears only once Deliver steps the engine, which puts the logging in the main
    // thread's delivery.
    EXPECT_FALSE(log.ContainsSubstring("has failed")) << "the worker logs nothing itself";
    auto outcome = Deliver(eng, decoded);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_TRUE(
        log.Contains("QRDecoder.DecodeTexture2DAsync has failed with error:\n"
                     "the pixels (8 bytes) are fewer than 4 x 4 RGBA pixels"));
}

TEST(QRBlank, WhiteSpaceOnlyIsBlankInAnyOfItsForms) {
    struct Case {
        const char* text;
        bool blank;
    };
    // Blank covers the empty text and Unicode spaces of several bytes. One visible character makes
    // a text not blank, and so does a sequence that breaks off: the lone C2 is the first byte of
    // the no-break space, and E2 80 lacks its third byte.
    const Case cases[] = {
        {"", true},           {"   ", true},
        {" \t\r\n", true},    {"\xC2\xA0\xE3\x80\x80 ", true},  // no-break and ideographic spaces
        {" a ", false},       {"ABC123", false},
        {"\xC2\xA0x", false}, {"\xC2", false},  // a cut UTF-8 sequence is no space
        {"\xE2\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBlank(c.text), c.blank) << '"' << c.text << '"';
}
