#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "data/sys_id.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The address book gEmails as the mail window and its form use it. Every
// function works through the context's gEmails table object and belongs to the
// context's thread.
namespace orvek::admin {

// One contact as the address book lists it.
struct Contact {
  data::SysId sysId = 0;
  QString email, nombre, empresa, telefonos, categoria;
};

// Every contact in the order of EMAIL:PKSYSID.
Result<std::vector<Contact>> listContacts(data::DataContext& context);

// Every contact's address in the order of EMAIL:AKEMAIL (the pick lists).
Result<QStringList> contactAddresses(data::DataContext& context);

// Registers each recipient item that no contact has (looked up by
// EMAIL:AKEMAIL) as a new contact with only EMAIL and SYSID, SYSID being the
// smallest number from 1 up that no contact has. Empty items register nothing.
// A contact that cannot be inserted is skipped. Returns how many were added.
int registerContacts(data::DataContext& context, const QStringList& items);

// The number the address-book form gives a new contact: the largest SYSID
// plus one (1 when the book is empty), read by SQL through gSQLFile. Fails with
// the driver's text when the statement fails.
Result<int> nextContactNumber(data::DataContext& context);

}  // namespace orvek::admin
