#include "geo/locator.h"
