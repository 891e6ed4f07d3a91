#include "board/boardicon.h"

#include "product/productinfo.h"

#include <QString>

QIcon boardIcon()
{
    // The theme's comes first: it is the one the menu and the task bar show,
    // and a desktop's own theme may draw it in its own style.
    return QIcon::fromTheme(QString::fromLatin1(ProductInfo::kBoardDesktopId),
                            QIcon(QStringLiteral(":/board/boardIcon.svg")));
}
