# The corpora for the check of QLNTchar against the host's iconv: a host
# script writes Shift-JIS text, iconv turns it into UTF-8, UTF-16BE,
# UTF-16LE and EUC-JP at build time, and test_qlntchar_iconv reads all of
# them from the test folder (a Windows program under Wine cannot run iconv).
find_program(QN_PYTHON3 python3 REQUIRED)
find_program(QN_ICONV iconv REQUIRED)

set(qn_corpus_sjis ${QN_TEST_DIR}/qlntchar_corpus.sjis)
set(qn_corpus_euc_sjis ${QN_TEST_DIR}/qlntchar_corpus_euc.sjis)
add_custom_command(OUTPUT ${qn_corpus_sjis} ${qn_corpus_euc_sjis}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QN_TEST_DIR}
  COMMAND ${QN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/qlntchar_corpus.py ${QN_TEST_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qlntchar_corpus.py
  VERBATIM)

set(qn_corpus_files ${qn_corpus_sjis} ${qn_corpus_euc_sjis})
foreach(code UTF-8 UTF-16BE UTF-16LE)
  set(out ${QN_TEST_DIR}/qlntchar_corpus.${code})
  add_custom_command(OUTPUT ${out}
    COMMAND ${QN_ICONV} -f CP932 -t ${code} ${qn_corpus_sjis} -o ${out}
    DEPENDS ${qn_corpus_sjis}
    VERBATIM)
  list(APPEND qn_corpus_files ${out})
endforeach()
set(out ${QN_TEST_DIR}/qlntchar_corpus.EUC-JP)
add_custom_command(OUTPUT ${out}
  COMMAND ${QN_ICONV} -f CP932 -t EUC-JP-MS ${qn_corpus_euc_sjis} -o ${out}
  DEPENDS ${qn_corpus_euc_sjis}
  VERBATIM)
list(APPEND qn_corpus_files ${out})

add_custom_target(qn_qlntchar_corpus ALL DEPENDS ${qn_corpus_files})
add_dependencies(test_qlntchar_iconv qn_qlntchar_corpus)
