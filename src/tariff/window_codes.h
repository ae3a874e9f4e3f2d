#pragma once

// Request codes handed to forms and pickers, and the response they return.
namespace orvek::tariff {

enum Request {
  RequestNone = 0,
  RequestInsert = 1,
  RequestChange = 2,
  RequestDelete = 3,
  RequestSelect = 4,
  RequestView = 6
};
enum Response { ResponseCompleted = 1, ResponseCancelled = 2 };

}  // namespace orvek::tariff
