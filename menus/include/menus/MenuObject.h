#pragma once
// The base of the menu data records lives with the records in the backend layer; menus name it
// from here.
#include "backend/MenuObject.h"
