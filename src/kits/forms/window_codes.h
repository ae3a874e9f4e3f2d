#pragma once

#include "platform/window_response.h"

// Request codes handed to forms and pickers, and the response they return.
namespace orvek::forms {

enum Request {
  RequestNone = 0,
  RequestInsert = 1,
  RequestChange = 2,
  RequestDelete = 3,
  RequestSelect = 4,
  RequestView = 6
};
// Forms and pickers return their response as an int beside the request codes.
using platform::WindowResponse;
inline constexpr int ResponseCompleted = static_cast<int>(WindowResponse::Completed);
inline constexpr int ResponseCancelled = static_cast<int>(WindowResponse::Cancelled);

}  // namespace orvek::forms
