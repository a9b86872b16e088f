#include "components/accessibility.h"
#include "components/accessibleevents.h"
#include "components/imagecontrol.h"
#include "money/denominations.h"
#include "money/keyboardplay.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace quobel {

namespace {

constexpr char kRoleProperty[] = "quobelAccessibleRole";

// %1 is filled in by describeTrayPiece with the text of the piece's key.
const QString kTrayPieceDescription = QStringLiteral(
    "Mit der linken Maustaste nehmen und in die Kassierer-Hand ziehen, oder mit der Taste %1 hineinlegen");
const QString kHandPieceDescription =
    QStringLiteral("Mit der linken Maustaste verschieben, mit der rechten Maustaste aus der Hand nehmen");
const QString kCarriedPieceDescription =
    QStringLiteral("Wird getragen: über der Kassierer-Hand loslassen, um das Geld hineinzulegen");
const QString kNothingCarriedName = QStringLiteral("Getragenes Geldstück");
const QString kUnknownPieceName = QStringLiteral("Geldstück");

// The role is read at every query rather than fixed when the interface is made: Qt makes and
// caches an interface at the first accessibility event of a widget, which may come before
// its role is set.
class RoleAccessible : public QAccessibleWidget {
public:
    explicit RoleAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(kRoleProperty);
        if (role.isValid())
            return static_cast<QAccessible::Role>(role.toInt());
        // A picture says nothing more until it is given a role.
        return QAccessible::Graphic;
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Qt offers the class names from the most derived up to the base, so a subclass of
    // ImageControl matches too, on a later call. Returning nullptr lets Qt go on to the next name
    // and finally to its own interface.
    if (className == QLatin1String("ImageControl") || widget->property(kRoleProperty).isValid())
        return new RoleAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFactory);
    installAccessibleEventMending();
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    // For a widget other than an ImageControl, set this before Qt first asks for its interface:
    // one made without the property is cached and never looks at it.
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void describe(QWidget* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

QString pieceName(const Geldstueck& piece)
{
    // The tag holds the number as printed on the piece and its unit: "_50C", "_2E".
    const std::string_view kennung = piece.Kennung;
    // Drops the first character and the unit letter: "_50C" has four, so two are taken from index
    // 1, giving "50" and, for a coin, "50-Cent-Münze". A last letter other than C counts as euro.
    const std::string_view number = kennung.substr(1, kennung.size() - 2);
    const bool cent = kennung.back() == 'C';
    return QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size()))
           + (cent ? QStringLiteral("-Cent-") : QStringLiteral("-Euro-"))
           + (piece.Schein ? QStringLiteral("Schein") : QStringLiteral("Münze"));
}

const Geldstueck* pieceOfKennung(std::string_view kennung)
{
    // The one reading of a piece from its tag.
    const auto row = rowOfName(kennung);
    return row ? &Geldstuecke[*row] : nullptr;
}

void describeTrayPiece(ImageControl* picture, const Geldstueck& piece)
{
    setAccessibleRole(picture, QAccessible::Button);
    // The row comes from the element's address, so the reference must point into Geldstuecke
    // itself; a copy would give a meaningless row and key.
    const auto row = static_cast<std::size_t>(&piece - Geldstuecke.data());
    const std::string key = pieceKeyText(pieceKey(row));
    describe(picture, pieceName(piece), kTrayPieceDescription.arg(QString::fromStdString(key)));
}

void describeCarriedPiece(ImageControl* picture, const Geldstueck* piece)
{
    describe(picture, piece ? pieceName(*piece) : kNothingCarriedName, kCarriedPieceDescription);
}

void describeHandPiece(ImageControl* picture, std::string_view kennung)
{
    const Geldstueck* piece = pieceOfKennung(kennung);
    // A tag that matches no piece still gets a general name, so the picture is not left nameless.
    describe(picture, piece ? pieceName(*piece) : kUnknownPieceName, kHandPieceDescription);
}

} // namespace quobel
