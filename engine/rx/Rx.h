#pragma once
// The whole reactive layer: disposables, observables and operators, subjects, reactive
// properties, collections and dictionaries, frame streams and timers.

#include "engine/rx/Disposable.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
