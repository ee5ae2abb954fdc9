// Every display node and cache of the engine in one include, and the reset
// of the display caches (tests call it between cases).
#pragma once

#include "engine/Animation.h"
#include "engine/Armature.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/GLProgram.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NodeUtils.h"
#include "engine/Particle.h"
#include "engine/Plist.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/UIButton.h"
#include "engine/Value.h"

namespace eng {

// Empties the sprite-frame, texture, animation and armature caches, forgets
// the texture-pack key and puts the standard shader programs back.
void purgeDisplayCaches();

}  // namespace eng
