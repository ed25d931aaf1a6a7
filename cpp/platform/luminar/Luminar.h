// The render library: handles, scenes, canvases, the OpenGL service and the
// host interface, under the names the program's 3D code uses.
#pragma once

#include "platform/luminar/Canvas.h"
#include "platform/luminar/Handle.h"
#include "platform/luminar/HostServices.h"
#include "platform/luminar/OpenGL.h"
#include "platform/luminar/Records.h"
#include "platform/luminar/Scene.h"
