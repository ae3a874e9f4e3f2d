/*
 * Guards what a tariff browse may open: an entry counts only when its function is set, and a
 * refused run answers with ResponseCancelled.
 */
#include "tariff/update_dispatch.h"

namespace orvek::tariff {

bool UpdateDispatch::empty() const {
  for (const auto& [n, p] : procedures) {
    if (p) return false;
  }
  return !regulationForm && !nomForm && !groundViewer && !aladiViewer && !documentViewer;
}

int UpdateDispatch::run(int number, const FormCall& call, int browseRequest) const {
  if (browseRequest == forms::RequestView || !has(number)) return forms::ResponseCancelled;
  return procedures.at(number)(call);
}

}  // namespace orvek::tariff
