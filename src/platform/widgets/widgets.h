#pragma once

// Every UI widget in one include.
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/layout.h"
#include "platform/widgets/list_view.h"
#include "platform/widgets/nine_slice.h"
#include "platform/widgets/radio.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"
