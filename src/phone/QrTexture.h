// QrTexture: a QR code's modules drawn into a texture, black on white with its quiet zone.
#pragma once

#include <memory>

#include "engine/render/Texture2D.h"
#include "platform/httpd/QrCode.h"

// `scale` pixels per module, with the four modules of white margin scanners need.
std::shared_ptr<eng::Texture2D> QrTexture(const plat::QrModules& modules, int scale);
