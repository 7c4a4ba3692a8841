// The picture file dialogs where the player's files are at hand: Qt's own file dialog with a
// preview pane beside it.
#include "platform/windowing/FileDialogs.h"

#include "platform/pictures/Pictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int PreviewSide = 200;

// The preview pane: the selected picture, small, and its size in pixels.
class TPreviewPane : public QWidget {
public:
  explicit TPreviewPane(QWidget *AParent) : QWidget(AParent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Előnézet"), this);
    FImage = new QLabel(this);
    FImage->setObjectName(QStringLiteral("previewImage"));
    FImage->setFixedSize(PreviewSide, PreviewSide);
    FImage->setAlignment(Qt::AlignCenter);
    FImage->setFrameShape(QFrame::StyledPanel);
    FInfo = new QLabel(this);
    FInfo->setObjectName(QStringLiteral("previewInfo"));
    FInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(title);
    layout->addWidget(FImage);
    layout->addWidget(FInfo);
    layout->addStretch(1);
  }

  void Show(const QString &AFileName) {
    FImage->clear();
    FInfo->clear();
    const QFileInfo info(AFileName);
    if (!info.isFile())
      return;
    QSize full;
    const QImage small = LoadPreview(AFileName, QSize(PreviewSide, PreviewSide), &full);
    if (small.isNull()) {
      FInfo->setText(QStringLiteral("Nincs előnézet"));
      return;
    }
    FImage->setPixmap(QPixmap::fromImage(
        small.scaled(QSize(PreviewSide - 4, PreviewSide - 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    FInfo->setText(QStringLiteral("%1 × %2 képpont").arg(full.width()).arg(full.height()));
  }

private:
  QLabel *FImage;
  QLabel *FInfo;
};

QString QtFilterOf(const TFilterEntry &AEntry) {
  // Qt reads the patterns from the last parentheses; HideNameFilterDetails hides them,
  // so the player sees the description exactly as written.
  return AEntry.Description + QStringLiteral(" (") + AEntry.Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

bool TPictureDialog::ExecuteWindow() {
  QFileDialog dialog(FParent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(FKind == dkSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (FKind == dkSave)
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Extensions match in any letter case, as the loader does.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

  const QList<TFilterEntry> entries = ParseFilter(Filter);
  QStringList filters;
  for (const TFilterEntry &entry : entries)
    filters << QtFilterOf(entry);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(qBound(1, FilterIndex, int(filters.size())) - 1));
  }
  // The extension a typed name without one gets follows the entry chosen in the type box.
  auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
  const auto chosenEntry = [&]() -> int {
    const int index = types ? types->currentIndex() : int(filters.indexOf(dialog.selectedNameFilter()));
    return index >= 0 ? index + 1 : 1;
  };
  const auto updateSuffix = [&] { dialog.setDefaultSuffix(DefaultExtFor(chosenEntry())); };
  updateSuffix();
  if (types)
    QObject::connect(types, &QComboBox::currentIndexChanged, &dialog, updateSuffix);
  else
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, updateSuffix);
  if (!FileName.isEmpty())
    dialog.selectFile(FileName);

  auto *preview = new TPreviewPane(&dialog);
  if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  // The pane follows the file under the cursor of the list, and a selection made by name.
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString &APath) { preview->Show(APath); });
  if (auto *list = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView")))
    if (QItemSelectionModel *selection = list->selectionModel())
      QObject::connect(selection, &QItemSelectionModel::selectionChanged, preview, [selection, preview] {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty())
          preview->Show(rows.first().data(QFileSystemModel::FilePathRole).toString());
      });

  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty())
    return false;
  FileName = chosen.first();
  FilterIndex = chosenEntry();
  return true;
}
