// The credential-store layer in one include.
#pragma once

#include "platform/secrets/entry.h"
#include "platform/secrets/secret_text.h"
