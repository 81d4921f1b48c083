/*
 * Carries out the output side of interactions: an output changes a scene object, opens a link,
 * vibrates the device or drives the quiz. Setup runs first: it casts the generic submodule to the
 * output's own settings type and, where needed, resolves names to objects or components. Trigger
 * then acts on what was resolved and can run repeatedly. A failed cast or lookup raises no error
 * here; outputs that need the missing piece simply do nothing. The video outputs share one lookup
 * that settles whether a plain player or a video actor is driven.
 */
#include "modules/interaction/Outputs.h"

#include <algorithm>
#include <limits>

#include "InteractionErrors.h"
#include "engine/core/Application.h"
#include "engine/core/Handheld.h"
#include "engine/core/Log.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "modules/ModuleHost.h"
#include "modules/quiz/Quiz.h"

namespace velmora {

namespace {

// Gives null for a null submodule or one of another type. The result shares ownership, so the
// settings live as long as the output holds them.
template <class S>
std::shared_ptr<S> SubmoduleAs(const std::shared_ptr<OutputSubmodule>& submodule) {
    return std::dynamic_pointer_cast<S>(submodule);
}

// Accepts null so that a failed name lookup can be passed straight in and ends up as a null
// component.
template <class C>
C* ComponentOn(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<C>() : nullptr;
}

}  // namespace

void AnimatorTriggerOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<AnimatorTriggerOutputSubmodule>(submodule);
    if (!mySubModule) return;
    animator = ComponentOn<engine::Animator>(FindTransformByName(mySubModule->animatorObjectName));
    if (auto* a = animator.get()) a->keepAnimatorStateOnDisable = true;
    triggerName = mySubModule->animatorTriggerName;
}

void AnimatorTriggerOutput::Trigger() {
    engine::Log::Info("Triggering animator " + triggerName);
    if (auto* a = animator.get()) a->SetTrigger(triggerName);
}

void AnimatorIntOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<AnimatorIntOutputSubmodule>(submodule);
    if (!mySubModule) return;
    animator = ComponentOn<engine::Animator>(FindTransformByName(mySubModule->animatorObjectName));
    if (auto* a = animator.get()) a->keepAnimatorStateOnDisable = true;
    triggerName = mySubModule->animatorIntName;
    triggerInt = mySubModule->targetIntValue;
    // With add, Trigger adds targetIntValue to the current count; otherwise it overwrites the
    // count with it.
    add = mySubModule->behavior == AnimatorIntOutputSubmodule::Behavior::add;
}

void AnimatorIntOutput::Trigger() {
    engine::Log::Info("Triggering animator " + triggerName);
    auto* a = animator.get();
    if (!a || !mySubModule) return;
    if (!add) {
        a->SetInteger(triggerName, triggerInt);
        return;
    }
    // Widened so a count near the int limits does not wrap before the clamp sees it.
    long long v = static_cast<long long>(a->GetInteger(triggerName)) + triggerInt;
    // With a range of 0 to 10, a count of 9 and a step of 3, the 12 becomes 10. std::clamp is
    // undefined when its lower bound exceeds its upper one, so a maximum below the minimum is
    // raised to it: a minimum of 5 with a maximum of 2 pins the value at 5.
    if (mySubModule->clamp)
        v = std::clamp<long long>(v, mySubModule->minimum,
                                  std::max(mySubModule->minimum, mySubModule->maximum));
    // Applies without clamp too, since the cast below needs a value that fits an int: with a
    // 32-bit int, 2147483647 plus 1 stays at 2147483647.
    v = std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    a->SetInteger(triggerName, static_cast<int>(v));
}

void ToggleEnabledOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<ToggleEnabledOutputSubmodule>(submodule);
    if (!mySubModule) return;
    if (auto* t = FindTransformByName(mySubModule->toggledObject)) toggledObject = t->gameObject();
}

void ToggleEnabledOutput::Trigger() {
    // The state is read from the object at each trigger rather than kept in a flag here, so
    // changes made elsewhere between two triggers are taken into account.
    if (auto* g = toggledObject.get()) g->SetActive(!g->activeInHierarchy());
}

void ParentObjectOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<ParentObjectOutputSubmodule>(submodule);
    if (!mySubModule) return;
    childT = FindTransformByName(mySubModule->childObject);
    // The literal name [null] selects the experience anchor, so it is compared before any lookup
    // by name.
    parentT = mySubModule->parentObject == "[null]"
                  ? experienceAnchor.get()
                  : FindTransformByName(mySubModule->parentObject);
    normalizeTransform = mySubModule->normalizeTransform;
}

void ParentObjectOutput::Trigger() {
    auto* child = childT.get();
    auto* parent = parentT.get();
    // Under itself or its own child would cut the subtree out of the scene.
    if (!child || !parent || parent->IsChildOf(child)) return;
    child->SetParent(parent, true);
    // Must follow SetParent, because local values are relative to the parent: the child then sits
    // at the new parent's origin, turned the same way. Scale is not reset here.
    if (normalizeTransform) {
        child->localPosition = engine::Vector3::zero();
        child->localRotation = engine::Quaternion::identity();
    }
}

void AudioSourceOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<AudioSourceOutputSubmodule>(submodule);
    if (!mySubModule) return;
    audioSource =
        ComponentOn<engine::AudioSource>(FindTransformByName(mySubModule->audioSourceName));
    audioOutput = mySubModule->audioOutput;
}

void AudioSourceOutput::Trigger() {
    auto* s = audioSource.get();
    if (!s) return;
    engine::Log::Info("Triggering audio source " + s->gameObject()->name);
    using A = AudioSourceOutputSubmodule::AudioOutput;
    switch (audioOutput) {
        case A::Toggle:
            if (s->isPlaying()) {
                s->Stop();
            } else {
                s->Play();
            }
            break;
        case A::Play:
            // Skipped while already playing, so a repeated trigger does not call Play again on a
            // running clip.
            if (!s->isPlaying()) s->Play();
            break;
        case A::Stop:
            if (s->isPlaying()) s->Stop();
            break;
    }
}

void ParticleSystemOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<ParticleSystemOutputSubmodule>(submodule);
    if (!mySubModule) return;
    targetParticleSystem =
        ComponentOn<engine::ParticleSystem>(FindTransformByName(mySubModule->Target));
    particleSystemEvent = mySubModule->particleSystemEvent;
}

void ParticleSystemOutput::Trigger() {
    auto* p = targetParticleSystem.get();
    if (!p) return;
    using E = ParticleSystemOutputSubmodule::ParticleSystemEvent;
    switch (particleSystemEvent) {
        case E::Play:
            p->Play();
            break;
        case E::Stop:
            p->Stop();
            break;
        case E::Toggle:
            if (p->isEmitting()) {
                p->Stop();
            } else {
                p->Play();
            }
            break;
    }
}

void VideoOutputBase::FindPlayers(const std::string& objectName) {
    engine::Transform* t = FindTransformByName(objectName);
    if (!t) return;
    videoObject = t->gameObject();
    const interaction::VideoPlayers found =
        interaction::FindVideoPlayers(*t->gameObject(), t->gameObject()->name);
    videoPlayer = found.player;
    videoActor = found.actor;
    // The type changes only for a usable result, and a plain player takes precedence over an
    // actor. The play and pause triggers branch on it, so it must agree with the reference that
    // was filled in above.
    if (found.usable) videoType = found.player ? VideoType::videoPlayer : VideoType::videoModule;
}

void VideoPlayOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<VideoPlayOutputSubmodule>(submodule);
    if (mySubModule) FindPlayers(mySubModule->videoObject);
}

void VideoPlayOutput::Trigger() {
    if (videoType == VideoType::videoPlayer) {
        if (auto* p = videoPlayer.get()) p->Play();
    } else if (videoType == VideoType::videoModule) {
        if (auto* a = videoActor.get()) a->Play();
    }
}

void VideoPauseOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<VideoPauseOutputSubmodule>(submodule);
    if (mySubModule) FindPlayers(mySubModule->videoObject);
}

void VideoPauseOutput::Trigger() {
    if (videoType == VideoType::videoPlayer) {
        if (auto* p = videoPlayer.get()) p->Pause();
    } else if (videoType == VideoType::videoModule) {
        if (auto* a = videoActor.get()) a->Pause();
    }
}

void OpenURLOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<OpenURLOutputSubmodule>(submodule);
}

void OpenURLOutput::Trigger() {
    if (!mySubModule) return;
    // The event first: opening the link may send the app to the background.
    ModuleHost::Current().SubmitExperienceEventWebLinkTrigger(mySubModule->url);
    engine::Application::OpenURL(mySubModule->url);
}

void HapticOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<HapticOutputSubmodule>(submodule);
}

// Reads nothing from the submodule, so it vibrates even when the cast in Setup gave null.
void HapticOutput::Trigger() {
    engine::Handheld::Vibrate();
}

void SelectQuizQuestionChoiceOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<SelectQuizQuestionChoiceOutputSubmodule>(submodule);
}

void SelectQuizQuestionChoiceOutput::Trigger() {
    if (!mySubModule) return;
    // The quiz is looked up at each trigger rather than in Setup, so one created after this output
    // is still found. Without a quiz the choice is dropped.
    if (Quiz* quiz = engine::FindObjectOfType<Quiz>())
        quiz->SelectChoice(mySubModule->questionId, mySubModule->choiceId);
}

void CompleteQuizOutput::Setup(std::shared_ptr<OutputSubmodule> submodule) {
    mySubModule = SubmoduleAs<CompleteQuizOutputSubmodule>(submodule);
}

void CompleteQuizOutput::Trigger() {
    if (Quiz* quiz = engine::FindObjectOfType<Quiz>()) quiz->CompleteQuiz();
}

}  // namespace velmora
