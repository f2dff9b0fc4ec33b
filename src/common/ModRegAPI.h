#pragma once
// The registry routines live in the platform library (platform/ModRegAPI.h),
// shared with the update program. This header only forwards there, so code
// written before the move still builds; new code includes the platform header.
#include "platform/ModRegAPI.h"
