;;; emacs_test.el --- editors/ornix.el in a real Emacs  -*- lexical-binding: t; -*-

;; Emacs in batch mode loads editors/ornix.el as a user's init file would,
;; opens C files with C-x C-f, and types keys through the command loop
;; (execute-kbd-macro), so the key bindings, c-mode, eglot and the server
;; are all the real ones.  Each case compares the buffer with the text
;; expected.
;;
;; Run as: ORNIX_PROGRAM=... ORNIX_SOURCE=... ORNIX_WORK=... emacs --batch -Q
;;           -l emacs_test.el
;; Prints a closing "N passed, N failed" line; the exit status is 0 only
;; when nothing failed.

(require 'cl-lib)

(defvar test-passed 0)
(defvar test-failed 0)
(defconst test-wait 10 "Seconds to wait for the server.")

(defun test-say (text) (princ (concat text "\n")))

(defun test-check (name ok &optional detail)
  (if ok
      (cl-incf test-passed)
    (cl-incf test-failed)
    (test-say (concat "FAIL: " name))
    (when detail (test-say (concat "  " detail)))))

(defun test-check-equal (name got want)
  (test-check name (equal got want)
              (format "got:      %S\n  expected: %S" got want)))

(defvar test-work (file-name-as-directory (getenv "ORNIX_WORK")))
(make-directory test-work t)
(setq make-backup-files nil create-lockfiles nil auto-save-default nil)
;; A folder whose project file asks for another style.
(make-directory (expand-file-name "styled" test-work) t)
(with-temp-file (expand-file-name "styled/.ornix.ini" test-work)
  (insert "[ORNIX_INDENTER]\nIndentLevel=2\nBraceOffset=0\nUseTabs=0\n"))
(setq ornix-program (getenv "ORNIX_PROGRAM"))
(load (expand-file-name "editors/ornix.el" (getenv "ORNIX_SOURCE")) nil t)

(defun test-lines ()
  (split-string (buffer-substring-no-properties (point-min) (point-max)) "\n"))

(defun test-keys (&rest parts)
  "Types PARTS: strings typed as they are (\"\\r\" is Return) and key
descriptions in vectors ([\"C-x h\"])."
  (execute-kbd-macro
   (apply #'vconcat
          (mapcar (lambda (part) (if (vectorp part) (kbd (aref part 0)) part)) parts))))

(defun test-open (name lines)
  "Opens NAME in the work folder with C-x C-f, written with LINES first
unless LINES is :new, and waits for the server."
  (let ((file (expand-file-name name test-work)))
    (unless (eq lines :new)
      (with-temp-file file (insert (mapconcat #'identity lines "\n") "\n")))
    (test-keys ["C-x C-f"] file "\r")
    (test-check (concat name ": opened") (equal buffer-file-name file))
    (test-check (concat name ": the server attached")
                (with-timeout (test-wait nil)
                  (while (not (ornix--managed-p)) (accept-process-output nil 0.05))
                  t))
    (test-check-equal (concat name ": c-mode's electric indentation is off")
                      (list ornix-mode electric-indent-mode c-electric-flag)
                      '(t nil nil))))

(defun test-goto (line)
  (goto-char (point-min))
  (forward-line (1- line)))

;; Typing: (name file lines-before-or-:new line keys... lines-after).
(defconst test-typing
  `(("a loop typed into a function" "words.c"
     ("static int words(const char *s)"
      "{"
      "    int n = 0, in = 0;"
      "}")
     3
     (["C-e"] "\rwhile (*s)\r{\rif (*s == ' ')\rin = 0;\relse\rn += !in, in = 1;\rs++;\r}\rreturn n;")
     ("static int words(const char *s)"
      "{"
      "    int n = 0, in = 0;"
      "    while (*s)"
      "\t{"
      "\tif (*s == ' ')"
      "\t    in = 0;"
      "\telse"
      "\t    n += !in, in = 1;"
      "\ts++;"
      "\t}"
      "    return n;"
      "}"
      ""))
    ("a new header typed from nothing" "point.h" :new 1
     ("struct point\r{\rint x;\rint y;\r};\r\rint dot(struct point a,\rstruct point b);")
     ("struct point"
      "{"
      "    int x;"
      "    int y;"
      "};"
      ""
      "int dot(struct point a,"
      "\tstruct point b);"))
    ("typing follows the file's project file" "styled/kr.c" :new 1
     ("int f(int x)\r{\rif (x)\r{\rx--;\r}\r}")
     ("int f(int x)" "{" "  if (x)" "  {" "    x--;" "  }" "}"))
    ("a brace typed after text re-indents its line" "close.c"
     ("int f(int x)"
      "{"
      "    if (x)"
      "\t{"
      "        x++;"
      "            x--; "
      "}")
     6
     (["C-e"] "}")
     ("int f(int x)"
      "{"
      "    if (x)"
      "\t{"
      "        x++;"
      "\tx--; }"
      "}"
      ""))))

(defconst test-messy
  '("int main(int argc, char **argv)"
    "{"
    "  int i;"
    "        for (i = 1; i < argc; i++)"
    "puts(argv[i]);"
    "      return 0;"
    "}"))

;; indent-region and TAB: (name keys lines-after).
(defconst test-regions
  '(("C-M-\\ over the whole buffer" (["C-x h C-M-\\"])
     ("int main(int argc, char **argv)"
      "{"
      "    int i;"
      "    for (i = 1; i < argc; i++)"
      "\tputs(argv[i]);"
      "    return 0;"
      "}"
      ""))
    ("C-M-\\ over two lines re-indents only those" (["M-< C-n C-n C-n C-SPC C-n C-n C-M-\\"])
     ("int main(int argc, char **argv)"
      "{"
      "  int i;"
      "    for (i = 1; i < argc; i++)"
      "\tputs(argv[i]);"
      "      return 0;"
      "}"
      ""))
    ("TAB re-indents the line, wherever point is" (["M-< C-n C-n C-e TAB"])
     ("int main(int argc, char **argv)"
      "{"
      "    int i;"
      "        for (i = 1; i < argc; i++)"
      "puts(argv[i]);"
      "      return 0;"
      "}"
      ""))))

(defun test-main ()
  (dolist (case test-typing)
    (cl-destructuring-bind (name file before line keys after) case
      (test-open file before)
      (test-goto line)
      (apply #'test-keys keys)
      (test-check-equal name (test-lines) after)))
  (let ((n 0))
    (dolist (case test-regions)
      (cl-destructuring-bind (name keys after) case
        (test-open (format "messy%d.c" (cl-incf n)) test-messy)
        (apply #'test-keys keys)
        (test-check-equal name (test-lines) after)))))

(condition-case problem
    (test-main)
  (error (test-check "the driver ran to its end" nil (format "%S" problem))))
(test-say (format "%d passed, %d failed" test-passed test-failed))
(kill-emacs (if (= test-failed 0) 0 1))
