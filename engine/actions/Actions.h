#pragma once

// Every action, for code that builds them.
#include "engine/actions/Action.h"
#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionCurves.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/actions/ActionManager.h"
