#pragma once
// The viewing scene's viewer as the AR manager and the image anchors see it. A separate
// component because the viewer's own fields already carry the names the link asks for.
#include "core/ARManager.h"
#include "core/ExperienceViewer.h"

namespace velmora {

class ViewerARLink : public engine::Component, public ARViewerLink {
  public:
    ViewerARLink() = default;
    ViewerARLink(const ViewerARLink& other) : Component(other), viewer(other.viewer) {}

    engine::Ref<ExperienceViewer> viewer;

    [[nodiscard]] ExperienceAssetCollection* assetCollection() override;
    [[nodiscard]] engine::GameObject* previewAnchor() override;
    [[nodiscard]] double loadedTime() const override;
    [[nodiscard]] bool isPlaced() const override;
    void PlaceObject() override;
    engine::Event<>& onExperiencePlaced() override { return ExperienceViewer::onExperiencePlaced; }
    void OnImageAnchor(ImageTargetAnchor* anchor) override;
    void RemapReferences(const engine::ReferenceMap& map) override {
        engine::RemapRef(viewer, map);
    }
};

}  // namespace velmora
