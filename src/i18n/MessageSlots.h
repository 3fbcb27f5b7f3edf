#pragma once

#include <QString>

#include "i18n/Language.h"

namespace trajetix {

// The fourteen message slots, in the order the window declares them. They always
// hold the texts of one language; only a language switch replaces them.
struct MessageSlots {
    QString msglblKeyApi;
    QString msglblTotalLinhas;
    QString msgdlgbtnArquivoEnderecos;
    QString msgdlgbtnArquivoEnderecosErro;
    QString msgBrowseFolder;
    QString msgbtnDiretorioDestinoNomeArquivoFinal;
    QString msgdlgbtnProcessar;
    QString msgdlgbtnProcessarErro1;
    QString msgdlgbtnProcessarErro2;
    QString msgdlgbtnProcessarErroArg1;
    QString msgdlgbtnProcessarErroArq2;
    QString msgdlgbtnProcessarErroArg3;
    QString msgdlgbtnProcessarSucesso;
    QString msgcmbxModo;
};

// The slots' texts in the language of that index (0..6).
const MessageSlots &messageSlots(int language);

} // namespace trajetix
