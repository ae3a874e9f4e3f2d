#pragma once

namespace orvek::data {
class Table;
}

namespace orvek::forms {

// A form's delete request, carried out without opening the form: deletes the
// row in the table's record buffer with the referential actions of its
// relations (asking the user first when `ask`), the table opened around it.
// ResponseCompleted when the row was deleted, else ResponseCancelled (the data
// layer has said why). Same thread as the table's DataContext.
int deleteRequested(data::Table& table, bool ask);

}  // namespace orvek::forms
