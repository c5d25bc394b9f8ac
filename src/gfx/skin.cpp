// Skin loader (to be written).
#include "gfx/skin.h"

Skin skin;
SkinLayout layout;

void loadSkin(Skin&, SkinLayout&) {}
