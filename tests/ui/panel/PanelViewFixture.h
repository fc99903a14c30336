#pragma once

#include <memory>

#include <QImage>
#include <QQuickItem>
#include <QQuickView>

#include "app/GlassDialViewState.h"
#include "core/GlassDialSnapshot.h"

namespace kelvane::testing {

// A dial snapshot as the views see one, built field by field.
struct DialLook {
    std::int64_t percent = 50;
    bool muted = false;
    bool enabled = true;
    bool controllable = true;
    GlassDialModeKind mode = GlassDialModeKind::software;
    bool ddcAvailable = false;
    bool eqAvailable = true;
    bool eqEnabled = false;
    bool boostHint = false;
};
[[nodiscard]] GlassDialSnapshot dialSnapshot(const DialLook& look);

// The panel's root view, offscreen on the software scene graph, over one view state.
class PanelViewFixture {
public:
    explicit PanelViewFixture(const DialLook& look = {});
    ~PanelViewFixture();

    GlassDialViewState& state() { return *state_; }
    QQuickItem& root() { return *view_->rootObject(); }
    QQuickView& view() { return *view_; }
    // The named object of the view tree; throws when there is none.
    QObject& find(const char* objectName);
    void show(const DialLook& look);
    // Lets bindings, animations and the renderer catch up.
    void settle(int milliseconds = 300);
    QImage render();

private:
    std::unique_ptr<GlassDialViewState> state_;
    std::unique_ptr<QQuickView> view_;
};

}  // namespace kelvane::testing
