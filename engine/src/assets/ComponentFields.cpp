// Serialized fields of the engine's components, as bundle templates carry them.
#include <mutex>

#include "engine/assets/TemplateReader.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/media/Animation.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/RefCodec.h"
#include "engine/serialize/Serialize.h"
#include "engine/ui/Canvas.h"

namespace engine {

using serialize::FieldList;

// The key is "mesh" although the member is sharedMesh; SkinnedMeshRenderer and MeshCollider use
// the same key for theirs. Templates depend on the key, not on the member's name.
void MeshFilter::Fields(FieldList<MeshFilter>& f) {
    f("mesh", &MeshFilter::sharedMesh);
}

// MeshRenderer and SkinnedMeshRenderer both take in this list through Base, so a key added or
// renamed here changes both of them.
void Renderer::Fields(FieldList<Renderer>& f) {
    f("materials", &Renderer::sharedMaterials)("shadowCastingMode", &Renderer::shadowCastingMode)(
        "receiveShadows", &Renderer::receiveShadows)("lightProbeUsage", &Renderer::lightProbeUsage)(
        "probeAnchor", &Renderer::probeAnchor)("motionVectorGenerationMode",
                                               &Renderer::motionVectorGenerationMode);
}

// Has nothing of its own to add, but the base list must still be asked for; without this line its
// materials and shadow settings would not be listed.
void MeshRenderer::Fields(FieldList<MeshRenderer>& f) {
    f.Base<Renderer>();
}

// Base returns something that can be called like f itself, so the renderer's keys come first and
// the component's own follow in the same chain.
void SkinnedMeshRenderer::Fields(FieldList<SkinnedMeshRenderer>& f) {
    f.Base<Renderer>()("mesh", &SkinnedMeshRenderer::sharedMesh)(
        "rootBone", &SkinnedMeshRenderer::rootBone)("bones", &SkinnedMeshRenderer::bones);
}

// The part common to the box, sphere and mesh colliders, each of which pulls it in through Base.
void Collider::Fields(FieldList<Collider>& f) {
    f("isTrigger", &Collider::isTrigger);
}

void BoxCollider::Fields(FieldList<BoxCollider>& f) {
    f.Base<Collider>()("center", &BoxCollider::center)("size", &BoxCollider::size);
}

void SphereCollider::Fields(FieldList<SphereCollider>& f) {
    f.Base<Collider>()("center", &SphereCollider::center)("radius", &SphereCollider::radius);
}

void MeshCollider::Fields(FieldList<MeshCollider>& f) {
    f.Base<Collider>()("mesh", &MeshCollider::sharedMesh)("convex", &MeshCollider::convex);
}

// Starts from no base list, so these three keys are all that a template can set on a body through
// this method.
void Rigidbody::Fields(FieldList<Rigidbody>& f) {
    f("mass", &Rigidbody::mass)("isKinematic", &Rigidbody::isKinematic)("useGravity",
                                                                        &Rigidbody::useGravity);
}

// This wrapMode belongs to the component; AnimationClip lists one of its own under the same key,
// and the two are separate values.
void Animation::Fields(FieldList<Animation>& f) {
    f("clip", &Animation::clip)("clips", &Animation::clips)(
        "playAutomatically", &Animation::playAutomatically)("wrapMode", &Animation::wrapMode);
}

void Camera::Fields(FieldList<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("depth", &Camera::depth)(
        "cullingMask", &Camera::cullingMask)("clearFlags", &Camera::clearFlags)(
        "backgroundColor", &Camera::backgroundColor)("allowHDR", &Camera::allowHDR);
}

void Light::Fields(FieldList<Light>& f) {
    f("type", &Light::type)("color", &Light::color)("intensity", &Light::intensity)(
        "range", &Light::range)("spotAngle", &Light::spotAngle)("shadows", &Light::shadows);
}

void AudioSource::Fields(FieldList<AudioSource>& f) {
    f("clip", &AudioSource::clip)("playOnAwake", &AudioSource::playOnAwake)(
        "loop", &AudioSource::loop)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
        "mute", &AudioSource::mute)("spatialBlend", &AudioSource::spatialBlend);
}

// There is nothing to set on a listener. The empty method stands beside the others because the
// type is registered below like them, and leaving the parameter unnamed avoids an unused warning.
void AudioListener::Fields(FieldList<AudioListener>&) {}

void Canvas::Fields(FieldList<Canvas>& f) {
    f("renderMode", &Canvas::renderMode)("sortingOrder", &Canvas::sortingOrder)(
        "planeDistance", &Canvas::planeDistance);
}

// The key "controller" stands for runtimeAnimatorController, so a search for the member's name
// will not find it in templates.
void Animator::Fields(FieldList<Animator>& f) {
    f("controller", &Animator::runtimeAnimatorController)(
        "keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)("speed",
                                                                             &Animator::speed);
}

void ParticleSystem::Fields(FieldList<ParticleSystem>& f) {
    f("playOnAwake", &ParticleSystem::playOnAwake)("loop", &ParticleSystem::loop)(
        "duration", &ParticleSystem::duration)("startLifetime", &ParticleSystem::startLifetime)(
        "rateOverTime", &ParticleSystem::rateOverTime);
}

// The length is listed as plain data like the rest; nothing here works it out from the url.
void VideoPlayer::Fields(FieldList<VideoPlayer>& f) {
    f("url", &VideoPlayer::url)("playOnAwake", &VideoPlayer::playOnAwake)(
        "isLooping", &VideoPlayer::isLooping)("length", &VideoPlayer::length)(
        "playbackSpeed", &VideoPlayer::playbackSpeed);
}

// May be called repeatedly and from several threads: the first call registers, and calls made
// meanwhile wait until it is done. If a registration throws, the next call starts the whole list
// again.
void RegisterEngineComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The text is the name a component is registered under, so it has to stay the same for
        // templates that use it. Renderer and Collider are not in the list, as here they only lend
        // their fields to other types. A new component needs its Fields method and a line here.
        RegisterComponent<MeshFilter>("MeshFilter");
        RegisterComponent<MeshRenderer>("MeshRenderer");
        RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
        RegisterComponent<BoxCollider>("BoxCollider");
        RegisterComponent<SphereCollider>("SphereCollider");
        RegisterComponent<MeshCollider>("MeshCollider");
        RegisterComponent<Rigidbody>("Rigidbody");
        RegisterComponent<Camera>("Camera");
        RegisterComponent<Light>("Light");
        RegisterComponent<AudioSource>("AudioSource");
        RegisterComponent<AudioListener>("AudioListener");
        RegisterComponent<Canvas>("Canvas");
        RegisterComponent<Animator>("Animator");
        RegisterComponent<Animation>("Animation");
        RegisterComponent<ParticleSystem>("ParticleSystem");
        RegisterComponent<VideoPlayer>("VideoPlayer");
    });
}

}  // namespace engine
