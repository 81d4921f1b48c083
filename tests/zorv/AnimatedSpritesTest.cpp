/*
 * Tests how AnimatedSprites steps an Image through a list of sprites: its timing, where it resumes
 * after a disable, and when it hides the image. The fixture prepares an inactive object with three
 * sprites at 10 fps, and each test activates it once its own settings are made. Shown turns the
 * image's current sprite back into a list index, and Sequence samples that index while engine
 * frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Image.h"
#include "zorv/UI/AnimatedSprites.h"

using namespace engine;
using ZORV::UI::AnimatedSprites;

namespace {

// Each call makes a separate sprite, because Shown tells frames apart by pointer. A failed
// creation is reported and gives null.
std::shared_ptr<Sprite> MakeSprite() {
    auto created = Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 4, 4), {0, 0});
    EXPECT_TRUE(created.ok());
    return created.ok() ? *created : nullptr;
}

class AnimatedSpritesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = GameObject::Create("hint");
        object->SetActive(false);  // the tests decide when it first plays
        image = object->AddComponent<Image>();
        sprites = object->AddComponent<AnimatedSprites>();
        for (int i = 0; i < 3; ++i)
            sprites->frames.push_back(MakeSprite());
        sprites->fps = 10;  // one step every 6 frames of 1/60 s
    }
    // Which frame the image shows, -1 for none of the list.
    int Shown() const {
        for (size_t i = 0; i < sprites->frames.size(); ++i)
            if (image->sprite == sprites->frames[i]) return static_cast<int>(i);
        return -1;
    }
    // The frame shown at each of `steps` steps of `framesPerStep` engine frames, the current
    // one first.
    std::vector<int> Sequence(int steps, int framesPerStep) {
        // The first sample is taken before a frame runs, so seven samples of 6 frames advance the
        // engine by 36 frames, not 42.
        std::vector<int> seen{Shown()};
        for (int i = 1; i < steps; ++i) {
            eng.RunFrames(framesPerStep);
            seen.push_back(Shown());
        }
        return seen;
    }
    Engine eng;
    GameObject* object = nullptr;
    Image* image = nullptr;
    AnimatedSprites* sprites = nullptr;
};

TEST_F(AnimatedSpritesTest, ThreeFramesCycleOneStepPerFrameTime) {
    // Before the first enabling the position is -1, one before the first frame, so playing starts
    // at 0.
    EXPECT_EQ(sprites->currentFrame, -1);
    object->SetActive(true);
    EXPECT_EQ(sprites->image(), image) << "the image on the same object";
    EXPECT_EQ(Sequence(7, 6), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // Between two steps the frame stays.
    eng.RunFrames(3);
    // The sequence ended just as frame 0 came up: 3 frames later is half a step, and 6 frames
    // later the next step is due.
    EXPECT_EQ(Shown(), 0);
    eng.RunFrames(3);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(AnimatedSpritesTest, AfterADisableTheLoopGoesOnFromTheNextFrame) {
    object->SetActive(true);
    eng.RunFrames(6);
    ASSERT_EQ(Shown(), 1);
    sprites->SetEnabled(false);
    EXPECT_FALSE(sprites->animate.IsRunning());
    eng.RunFrames(30);
    EXPECT_EQ(Shown(), 1) << "a disabled animation does not step";
    sprites->SetEnabled(true);
    // Enabling shows the next frame at once instead of waiting out a step: 1 becomes 2, and six
    // engine frames later the loop wraps to 0.
    EXPECT_EQ(Shown(), 2);
    eng.RunFrames(6);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(AnimatedSpritesTest, AnFpsChangeShowsAtTheNextEnabling) {
    object->SetActive(true);
    sprites->fps = 2;  // 30 frames a step from the next enabling on
    // The running loop keeps the rate it was enabled with, so the new value has no effect yet.
    EXPECT_EQ(Sequence(3, 6), (std::vector<int>{0, 1, 2})) << "still 10 fps";
    object->SetActive(false);
    object->SetActive(true);
    // Frame 2 was showing when the object was switched off, so the loop goes on with 0.
    EXPECT_EQ(Shown(), 0);
    // At 2 fps a step takes 30 engine frames: after 24 nothing has moved, and 6 more bring frame
    // 1.
    eng.RunFrames(24);
    EXPECT_EQ(Shown(), 0) << "2 fps now";
    eng.RunFrames(6);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(AnimatedSpritesTest, NothingToPlayHidesTheImageUntilThereIs) {
    struct Case {
        const char* name;
        int frames;
        float fps;
    };
    const Case cases[] = {
        {"no frames", 0, 10},
        {"zero fps", 3, 0},
        {"negative fps", 3, -5},
        {"NaN fps", 3, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object, so each first switches it off and clears the sprite that the
        // previous case left showing.
        object->SetActive(false);
        image->sprite = nullptr;
        sprites->frames.resize(static_cast<size_t>(c.frames));
        while (sprites->frames.size() < static_cast<size_t>(c.frames))
            sprites->frames.push_back(MakeSprite());
        sprites->fps = c.fps;
        object->SetActive(true);
        eng.RunFrames(12);
        EXPECT_FALSE(image->enabled()) << "an image without a sprite would draw a rectangle";
        EXPECT_TRUE(sprites->hidingImage());
        EXPECT_EQ(image->sprite, nullptr);

        // Something to play at the next enabling: the image comes back.
        object->SetActive(false);
        while (sprites->frames.size() < 3)
            sprites->frames.push_back(MakeSprite());
        sprites->fps = 10;
        object->SetActive(true);
        EXPECT_TRUE(image->enabled());
        // The position can carry over from one case to the next, so the check is only that some
        // sprite of the list shows, not which one.
        EXPECT_NE(Shown(), -1);
    }
}

TEST_F(AnimatedSpritesTest, AnImageTheSceneHidKeepsHidden) {
    // Hidden here by the scene, not by the animation: enabling may bring back only an image that
    // the animation hid itself.
    image->SetEnabled(false);
    object->SetActive(true);
    eng.RunFrames(6);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(Shown(), 1) << "the frames still go to it";
}

TEST_F(AnimatedSpritesTest, AListThatShrinksWhilePlayingIsNeverReadPastItsEnd) {
    object->SetActive(true);
    eng.RunFrames(12);
    ASSERT_EQ(Shown(), 2);
    // The position stands at 2 while only index 0 is left, so the next step has to fit the list's
    // present size and land on 0.
    sprites->frames.resize(1);
    eng.RunFrames(6);
    EXPECT_EQ(Shown(), 0);
    // An emptied list is noticed at the next step, which hides the image and ends the loop without
    // waiting for a new enabling.
    sprites->frames.clear();
    eng.RunFrames(6);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(sprites->animate.IsRunning());
}

TEST_F(AnimatedSpritesTest, AnImageSetOnTheSceneIsUsedInsteadOfTheOneOnTheObject) {
    GameObject* other = GameObject::Create("other");
    auto* otherImage = other->AddComponent<Image>();
    // Set before the first enabling, so the object's own image receives no sprite at all.
    sprites->SetImage(otherImage);
    object->SetActive(true);
    EXPECT_EQ(otherImage->sprite, sprites->frames[0]);
    EXPECT_EQ(image->sprite, nullptr);
}

}  // namespace
