// The operating-system layer in one include: processes, environment, UI language.
#pragma once

#include "platform/os/environment.h"
#include "platform/os/process.h"
#include "platform/os/ui_language.h"
