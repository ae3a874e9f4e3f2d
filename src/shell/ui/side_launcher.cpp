/*
 * Builds a column of push buttons from the launcherButtons() table and turns each click into calls
 * on the hooks given at construction. A click carries the button's control number to press, which
 * looks the entry up again, checks its availability and either handles that number itself or opens
 * the entry's target window. The exit_ flag links the button that ends the program with
 * closeEvent, which refuses to close until it is set.
 */
#include "shell/ui/side_launcher.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QVBoxLayout>

#include "platform/day_numbers.h"
#include "platform/ui/enter_as_tab.h"
#include "shell/frame_menu.h"
#include "shell/ui/window_registry.h"

namespace orvek::shell {

namespace {

// "dd mmm yy" of a day number; empty for 0.
QString launcherDate(int day) {
  if (day <= 0) return {};
  const QDate d = platform::dateFromDayNumber(day);
  // Day and year take two digits each, so the 5th in 2007 gives 05 and 07 around the month.
  return QStringLiteral("%1 %2 %3")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(platform::spanishMonthAbbreviation(d.month()))
      .arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

bool registered(const QString& procedure) { return WindowRegistry::instance().has(procedure); }

// "SALIR" and "Conexión Remota" (an outside program) work without a window of
// ours; the catalogue button needs one of its choices; every other button its window.
bool buttonAvailable(const LauncherButton& b) {
  switch (b.action) {
    case MenuAction::CloseFrame:
      return true;
    case MenuAction::Popup:
      // One registered choice is enough to keep the button enabled.
      return SideLauncher::catalogueChoicesAvailable().contains(true);
    default:
      return b.control == 20 || registered(b.target);
  }
}

}  // namespace

SideLauncher::SideLauncher(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("VentMenuVertical"));
  setWindowFlag(Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  auto heading = [&](const QString& text) {
    auto* l = new QLabel(text, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    layout->addWidget(l);
  };
  for (const LauncherButton& b : launcherButtons()) {
    if (b.control == 2) heading(QStringLiteral(" Tarifa Arancelaria Mexicana"));
    if (b.control == 10) heading(QStringLiteral(" Herramientas"));
    if (b.control == 12) heading(QStringLiteral("Tarifa Arancelaria Americana"));
    auto* button = new QPushButton(b.text, this);
    button->setMinimumHeight(32);
    button->setToolTip(b.text);
    const int control = b.control;
    connect(button, &QPushButton::clicked, this, [this, control] { press(control); });
    layout->addWidget(button);
    buttons_ << button;
    // setLastUpdate and updateText use these two labels, which exist only because the table has an
    // entry with control 14.
    if (b.control == 14) {
      layout->addWidget(new QLabel(QStringLiteral("FECHA DE ACTUALIZACION"), this));
      consecutive_ = new QLabel(this);
      date_ = new QLabel(this);
      layout->addWidget(consecutive_);
      layout->addWidget(date_);
    }
  }
  layout->addStretch();
  updateAvailability();
  // Enter presses the focused button; the arrow keys move between the buttons.
  (new platform::EnterAsTab(this))->Setup();
}

void SideLauncher::setLastUpdate(int dayNumber, int consecutive) {
  // Padded to three digits: 7 shows as 007, while 1234 stays whole.
  consecutive_->setText(QStringLiteral("%1").arg(consecutive, 3, 10, QLatin1Char('0')));
  date_->setText(launcherDate(dayNumber));
}

QString SideLauncher::updateText() const { return consecutive_->text() + QLatin1Char(' ') + date_->text(); }

// Pairs buttons and table entries by index, which works because the constructor fills buttons_ in
// table order.
void SideLauncher::updateAvailability() {
  const auto& all = launcherButtons();
  for (size_t i = 0; i < all.size() && i < static_cast<size_t>(buttons_.size()); ++i)
    buttons_[static_cast<int>(i)]->setEnabled(buttonAvailable(all[i]));
}

QList<bool> SideLauncher::catalogueChoicesAvailable() {
  QList<bool> available;
  for (const PopupChoice& c : launcherCataloguePopup()) available << registered(c.target);
  return available;
}

QPushButton* SideLauncher::button(const QString& text) const {
  for (QPushButton* b : buttons_)
    if (b->text() == text) return b;
  return nullptr;
}

void SideLauncher::press(int control) {
  const auto& all = launcherButtons();
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const LauncherButton& b) { return b.control == control; });
  // Availability is asked again because a button's enabled state dates from the last
  // updateAvailability call.
  if (it == all.end() || !buttonAvailable(*it)) return;
  switch (control) {
    case 1: {
      QStringList texts;
      for (const PopupChoice& c : launcherCataloguePopup()) texts << c.text;
      const QList<bool> available = catalogueChoicesAvailable();
      const int choice = hooks_.popup ? hooks_.popup(texts, available) : 0;
      // The choice counts from 1 and the lists from 0: choice 2 tests available[1] and opens the
      // entry at index 1. Without a popup hook the choice is 0 and nothing opens.
      if (choice >= 1 && choice <= available.size() && available[choice - 1] && hooks_.openWindow)
        hooks_.openWindow(launcherCataloguePopup()[static_cast<size_t>(choice - 1)].target, false);
      return;
    }
    case 2:
      // An open browse ends the press here; otherwise the general opening below runs.
      if (hooks_.tariffBrowseOpen && hooks_.tariffBrowseOpen()) return;
      break;
    case 14:
      // Set before the hook runs, since closeEvent would refuse a close delivered while it is
      // still false.
      exit_ = true;
      if (hooks_.closeProgram) hooks_.closeProgram();
      return;
    case 20: {
      const QString program = hooks_.remoteAssistanceProgram ? hooks_.remoteAssistanceProgram() : QString();
      if (program.isEmpty() || !QFileInfo(program).isFile()) {
        if (hooks_.inform)
          hooks_.inform(QStringLiteral("ORVEK"),
                        QString::fromUtf8("No cuentas con la herramienta de conexión remota"));
        // Returning here leaves the target window unopened when there is no program to run; after
        // a launch the break leads on to it.
        return;
      }
      if (hooks_.startDetached) hooks_.startDetached(program);
      break;
    }
    default:
      break;
  }
  if (hooks_.openWindow && !it->target.isEmpty())
    hooks_.openWindow(it->target, it->action == MenuAction::Start);
}

void SideLauncher::closeEvent(QCloseEvent* event) {
  if (exit_)
    event->accept();
  else
    event->ignore();
}

}  // namespace orvek::shell
