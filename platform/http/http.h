// The HTTPS client layer in one include.
#pragma once

#include "platform/http/client.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
