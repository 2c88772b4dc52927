#pragma once
// The base of everything the UI draws (images and texts): a colour with alpha, multiplied into whatever the
// widget draws (a fade lowers `color.a`), and whether the widget takes pointer hits. A widget that takes hits
// receives them even when fully transparent (the invisible touch pad); one that does not is looked through.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_painter.h"

namespace mf {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    /// Appends the widget's triangles.
    virtual void paint(UiPainter& painter, const UiPaintContext& ctx) = 0;
};

} // namespace mf
