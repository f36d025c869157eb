#pragma once
// The eleven values of the catalogue filter query, computed from a validated
// request.

#include "catalogue/catalogue_filter.h"
#include "search/search_request.h"

// The filter's values are the request's own: the slope twice (k, s) and
// the wear twice (p, t), the conditions as 0 when allowed.
TFilterParameters BindFilterParameters(const TSearchRequest& request);
