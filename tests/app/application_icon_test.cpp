// The program's icon: drawn from the compiled-in picture at every size a
// window system asks for.
#include "app/application_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace tovra {
namespace {

TEST(ApplicationIconTest, DrawsTheBookAtEveryWindowSize) {
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon resource is missing or not a readable SVG";
    for (int size : {16, 24, 32, 48, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // Drawn, not blank: the middle (the arrow on the pages) is opaque,
        // the corner above the book transparent.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

}  // namespace
}  // namespace tovra
