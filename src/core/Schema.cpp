#include "core/Schema.h"
