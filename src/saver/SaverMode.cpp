/*
 * Defines the process-wide run mode, which is smSaver until something assigns another.
 */
#include "saver/SaverMode.h"

TSaverMode SaverMode = smSaver;
