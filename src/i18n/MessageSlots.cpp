// The fourteen message slots in the seven languages.
// Every text is kept exactly as the program shows or writes it, blanks included.
#include "i18n/MessageSlots.h"

namespace trajetix {

namespace {
// Looks up one language's row with no range check of its own. It sits in an unnamed namespace, so
// only this file can call it, and messageSlots, which asserts the index first, is the way in from
// other files. The reference it returns points into a function-local static array, so it stays
// valid until the program exits and a caller may keep it instead of copying the fourteen strings.
// Being function-local, the table is also ready when first asked for, even from another file's
// static initializer.
const MessageSlots &slotsOf(int language)
{
    // Seven rows in Language enum order, each filled positionally in the order MessageSlots
    // declares its fields; the trailing names are only notes, so swapping two lines silently swaps
    // two fields. A row with fewer lines leaves its last fields as empty strings, a row with more
    // fails to compile, and a missing row would likewise be an all-empty struct. Blanks are part
    // of the texts: every msglblKeyApi starts and ends with one, and every msglblTotalLinhas
    // starts with one.
    static const MessageSlots table[LanguageCount] = {
        {
            QStringLiteral(" Necessário informar a sua chave da API "), // msglblKeyApi
            QStringLiteral(" endereços a serem processados"), // msglblTotalLinhas
            QStringLiteral("Informe o arquivo .CSV !"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("Ocorreu um erro durante a leitura do arquivo de ENTRADA. A operação foi abortada"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("Informe o diretório (pasta) para a gravação do arquivo processado com o cálculo das rotas!"), // msgBrowseFolder
            QStringLiteral("-Processado-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Informe o diretório/pasta de destino para os endereços processados."), // msgdlgbtnProcessar
            QStringLiteral("Ocorreu um erro durante a leitura dos arquivos de ENTRADA E SAÍDA. A operação foi abortada"), // msgdlgbtnProcessarErro1
            QStringLiteral("Erro ao acessar a API do Google! Verifique também a sua conexão de internet"), // msgdlgbtnProcessarErro2
            QStringLiteral("NÃO ENCONTRADO"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("ERRO AO ACESSAR A API DO GOOGLE - INDISPONIBILIDADE"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("Ocorreu um erro durante a leitura. A operação foi abortada"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Processamento finalizado com SUCESSO."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Processado-"), // msgcmbxModo
        },
        {
            QStringLiteral(" You need to enter your API key "), // msglblKeyApi
            QStringLiteral(" addresses to be processed"), // msglblTotalLinhas
            QStringLiteral("Inform the file .CSV !"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("An error occurred while reading the INPUT file. The operation was aborted"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("Inform the directory (folder) for recording the processed file with the route calculation!"), // msgBrowseFolder
            QStringLiteral("-Processed-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Enter the destination directory/folder for the processed addresses."), // msgdlgbtnProcessar
            QStringLiteral("An error occurred while reading the INPUT and OUTPUT files. The operation was aborted"), // msgdlgbtnProcessarErro1
            QStringLiteral("Error accessing Google API! Also check your internet connection"), // msgdlgbtnProcessarErro2
            QStringLiteral("NOT FOUND"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("ERROR ACCESSING GOOGLE API - UNAVAILABILITY"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("An error occurred while reading. The operation was aborted"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Processing completed SUCCESSFULLY."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Processed-"), // msgcmbxModo
        },
        {
            QStringLiteral(" Debes ingresar tu clave API "), // msglblKeyApi
            QStringLiteral(" direcciones a ser procesadas"), // msglblTotalLinhas
            QStringLiteral("Informar el archivo .CSV !"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("Ocurrió un error al leer el archivo INPUT. La operación fue abortada"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("¡Informe al directorio (carpeta) para grabar el archivo procesado con el cálculo de la ruta!"), // msgBrowseFolder
            QStringLiteral("-Procesada-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Ingrese el directorio/carpeta de destino para las direcciones procesadas."), // msgdlgbtnProcessar
            QStringLiteral("Ocurrió un error al leer los archivos INPUT y OUTPUT. La operación fue abortada"), // msgdlgbtnProcessarErro1
            QStringLiteral("¡Error al acceder a la API de Google! Comprueba también tu conexión a Internet"), // msgdlgbtnProcessarErro2
            QStringLiteral("NO ENCONTRADO"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("ERROR AL ACCEDER A LA API DE GOOGLE - NO DISPONIBILIDAD"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("Ocurrió un error durante la lectura. La operación fue abortada"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Procesamiento completado EXITOSAMENTE."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Procesada-"), // msgcmbxModo
        },
        {
            QStringLiteral(" Sie müssen Ihren API-Schlüssel eingeben "), // msglblKeyApi
            QStringLiteral(" zu bearbeitende Adressens"), // msglblTotalLinhas
            QStringLiteral("Informieren Sie die Datei .CSV !"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("Beim Lesen der INPUT-Datei ist ein Fehler aufgetreten. Der Vorgang wurde abgebrochen"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("Geben Sie das Verzeichnis (Ordner) für die Aufnahme der bearbeiteten Datei mit der Routenberechnung an!"), // msgBrowseFolder
            QStringLiteral("-Verarbeitet-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Geben Sie das Zielverzeichnis/den Zielordner für die verarbeiteten Adressen ein."), // msgdlgbtnProcessar
            QStringLiteral("Beim Lesen der INPUT- und OUTPUT-Dateien ist ein Fehler aufgetreten. Der Vorgang wurde abgebrochen"), // msgdlgbtnProcessarErro1
            QStringLiteral("Fehler beim Zugriff auf die Google API! Überprüfen Sie auch Ihre Internetverbindung"), // msgdlgbtnProcessarErro2
            QStringLiteral("NICHT GEFUNDEN"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("FEHLER BEIM ZUGRIFF AUF GOOGLE API – NICHT VERFÜGBAR"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("Beim Lesen ist ein Fehler aufgetreten. Der Vorgang wurde abgebrochen"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Verarbeitung ERFOLGREICH abgeschlossen."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Verarbeitet-"), // msgcmbxModo
        },
        {
            QStringLiteral(" Vous devez entrer votre clé API "), // msglblKeyApi
            QStringLiteral(" adresses à traiter"), // msglblTotalLinhas
            QStringLiteral("Entrez le fichier .CSV !"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("Une erreur s'est produite lors de la lecture du fichier INPUT. L'opération a été annulée"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("Renseignez le répertoire (dossier) d'enregistrement du fichier traité avec le calcul d'itinéraire !"), // msgBrowseFolder
            QStringLiteral("-Traité-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Entrez le répertoire/dossier de destination pour les adresses traitées"), // msgdlgbtnProcessar
            QStringLiteral("Une erreur s'est produite lors de la lecture des fichiers INPUT et OUTPUT. L'opération a été annulée"), // msgdlgbtnProcessarErro1
            QStringLiteral("Erreur lors de l'accès à l'API Google ! Vérifiez également votre connexion internet"), // msgdlgbtnProcessarErro2
            QStringLiteral("PAS TROUVÉ"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("ERREUR D'ACCÈS À L'API GOOGLE - INDISPONIBILITÉ"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("Une erreur s'est produite lors de la lecture. L'opération a été annulée"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Traitement terminé avec succès."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Traité-"), // msgcmbxModo
        },
        {
            QStringLiteral(" Потрібно ввести ключ API "), // msglblKeyApi
            QStringLiteral(" адреси, які підлягають обробці"), // msglblTotalLinhas
            QStringLiteral("Введіть файл .CSV!"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("Під час читання файлу INPUT сталася помилка. Операцію перервали"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("Повідомте каталог (папку) для запису обробленого файлу з розрахунком маршруту!"), // msgBrowseFolder
            QStringLiteral("-Оброблено-"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("Введіть каталог/папку призначення для оброблених адрес."), // msgdlgbtnProcessar
            QStringLiteral("Під час читання файлів INPUT і OUTPUT сталася помилка. Операцію перервали"), // msgdlgbtnProcessarErro1
            QStringLiteral("Помилка доступу до Google API! Також перевірте підключення до Інтернету"), // msgdlgbtnProcessarErro2
            QStringLiteral("НЕ ЗНАЙДЕНО"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("ПОМИЛКА ДОСТУПУ GOOGLE API – НЕДОСТУПНО"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("Під час читання сталася помилка. Операцію перервали"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("Обробка УСПІШНО завершена."), // msgdlgbtnProcessarSucesso
            QStringLiteral("-Оброблено-"), // msgcmbxModo
        },
        {
            QStringLiteral(" 您需要输入您的 API 密钥 "), // msglblKeyApi
            QStringLiteral(" 待处理地址 "), // msglblTotalLinhas
            QStringLiteral(" 输入 .CSV 文件"), // msgdlgbtnArquivoEnderecos
            QStringLiteral("读取 INPUT 文件时发生错误。操作被中止"), // msgdlgbtnArquivoEnderecosErro
            QStringLiteral("用路径计算通知记录处理文件的目录（文件夹）"), // msgBrowseFolder
            QStringLiteral("- 处理 -"), // msgbtnDiretorioDestinoNomeArquivoFinal
            QStringLiteral("输入已处理地址的目标目录/文件夹"), // msgdlgbtnProcessar
            QStringLiteral("读取 INPUT 和 OUTPUT 文件时出错。操作被中止"), // msgdlgbtnProcessarErro1
            QStringLiteral(" 访问 Google API 时出错！还要检查您的互联网连接 "), // msgdlgbtnProcessarErro2
            QStringLiteral("未找到"), // msgdlgbtnProcessarErroArg1
            QStringLiteral("访问 GOOGLE API 时出错 - 不可用"), // msgdlgbtnProcessarErroArq2
            QStringLiteral("读取时发生错误。操作被中止"), // msgdlgbtnProcessarErroArg3
            QStringLiteral("处理成功完成"), // msgdlgbtnProcessarSucesso
            QStringLiteral("- 处理 -"), // msgcmbxModo
        },
    };
    // Indexes the static array directly, so an index outside 0..6 reads beyond the seven rows; the
    // range must already hold when this runs. Each QStringLiteral builds its QString from
    // compile-time UTF-16 data, so the table needs no text conversion at run time, and the
    // accented, Cyrillic and Chinese letters reach it as written only while the compiler reads
    // this file as UTF-8. msgbtnDiretorioDestinoNomeArquivoFinal and msgcmbxModo hold equal text
    // in every row, but as separate fields an edit to one leaves the other unchanged.
    return table[language];
}

} // namespace

// The entry point for other files: it checks the index, then returns a reference into the one
// table that every caller shares, so two calls with the same language give the same object and the
// fourteen strings are never copied here. The texts are const and cannot be changed through it. A
// caller that wants the texts after a language switch must call again with the new index, since a
// reference taken earlier keeps pointing at the earlier language's row.
const MessageSlots &messageSlots(int language)
{
    // Only builds without QT_NO_DEBUG check this; there a failed condition is printed with its
    // source position and the program stops through qFatal. With QT_NO_DEBUG defined the macro
    // expands to nothing and the lookup below runs with whatever index arrives.
    Q_ASSERT(isLanguageIndex(language));
    // The first call to reach slotsOf constructs its static table, once for the program's life; if
    // two threads make that first call at the same moment, C++ has one construct it while the
    // other waits.
    return slotsOf(language);
}

} // namespace trajetix
