#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace cv {

Statement ImportOFXFile(const QByteArray& bytes) {
    Q_UNUSED(bytes);
    Statement st;
    st.errors << StatementError{0, QStringLiteral("The OFX reader is not built yet.")};
    return st;
}

} // namespace cv
