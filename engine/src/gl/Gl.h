#pragma once
// The one place the GL and EGL headers come in. Linux takes the GL entry points from the
// system's dispatch library, so no loader is needed; a platform that needs one adds it here,
// and nothing outside this folder sees a GL type.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
