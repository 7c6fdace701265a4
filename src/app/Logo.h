#pragma once

#include <QPixmap>

namespace veldra {

// The product's mark: a green shield with horns over a leaf and the name
// VELDRA written under them, drawn at any size.
QPixmap veldraLogo(int size, qreal devicePixelRatio = 1.0);

} // namespace veldra
