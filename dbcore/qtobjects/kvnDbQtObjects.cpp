#include "kvnDbQtObjects.h"

