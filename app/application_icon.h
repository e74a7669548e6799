// The program's icon: the book-and-arrow picture compiled into the program,
// so that the window shows it wherever the program runs from (the build tree,
// an installation, or a system without tovra's icon in its theme).
#pragma once

#include <QIcon>

namespace tovra {

// The icon drawn at the sizes window decorations, task bars and switchers
// ask for. Needs a QGuiApplication. A null icon if the picture cannot be
// read, which only a broken build gives.
QIcon ApplicationIcon();

}  // namespace tovra
