// The icon is drawn from the SVG resource with Qt SVG's renderer, once per
// size, instead of relying on the SVG icon-engine plugin being found at run
// time.
#include "app/application_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library, whose registration the linker
// would drop: it is registered by name before its first use.
static void RegisterIconResource() { Q_INIT_RESOURCE(tovra_icon); }

namespace tovra {
namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

QIcon ApplicationIcon() {
    RegisterIconResource();
    QSvgRenderer renderer(QStringLiteral(":/tovra/tovra.svg"));
    QIcon icon;
    if (!renderer.isValid()) return icon;
    for (int size : kIconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace tovra
