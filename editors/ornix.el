;;; ornix.el --- C indentation by ornix, through eglot  -*- lexical-binding: t; -*-

;; Usage, in your init file (Emacs 28 with eglot 1.9 or later):
;;
;;   (load "/path/to/ornix.el")
;;
;; Every C buffer then gets `ornix lsp' as its language server.  ornix
;; re-indents the line as Return, "{" and "}" are typed, TAB re-indents the
;; line, and `indent-region' (C-M-\) re-indents the region's lines; c-mode's own electric indentation
;; is turned off in those buffers, so only ornix decides a line's
;; indentation.  `ornix-program' names the program (default "ornix", on the
;; path).
;;
;; eglot asks for on-type formatting only for characters whose key event is
;; that character, so "{" and "}" reach it by themselves while Return (the
;; event is RET, not a line feed) is mapped here to ask for it the same way.

;;; Code:

(require 'cl-lib)
(unless (featurep 'eglot)
  ;; Debian installs eglot as a package: make it loadable first.
  (require 'package)
  (unless (bound-and-true-p package--initialized)
    (package-initialize))
  (require 'eglot))

(defgroup ornix nil
  "C indentation by ornix."
  :group 'c)

(defcustom ornix-program "ornix"
  "The ornix program; its `lsp' subcommand serves C buffers."
  :type 'string
  :group 'ornix)

(defun ornix--contact (_interactive)
  "The server eglot starts for a C buffer."
  (list ornix-program "lsp"))

(add-to-list 'eglot-server-programs '(c-mode . ornix--contact))

(defun ornix--managed-p ()
  "Non-nil when eglot manages this buffer with a server that formats."
  (and (bound-and-true-p eglot--managed-mode)
       (eglot-current-server)
       ;; Newer eglot renamed the capability test.
       (if (fboundp 'eglot-server-capable)
           (eglot-server-capable :documentOnTypeFormattingProvider)
         (eglot--server-capable :documentOnTypeFormattingProvider))))

(defmacro ornix--keeping-place (&rest body)
  "Run BODY, then put point back at the same distance from its line's end.
Never inside the line's new indentation when it stood there, as ornix
itself keeps the cursor."
  (declare (indent 0))
  (let ((from-end (make-symbol "from-end"))
        (in-blanks (make-symbol "in-blanks"))
        (line (make-symbol "line")))
    `(let ((,from-end (- (line-end-position) (point)))
           (,in-blanks (save-excursion (skip-chars-backward " \t") (bolp)))
           (,line (line-number-at-pos)))
       (prog1 (progn ,@body)
         (goto-char (point-min))
         (forward-line (1- ,line))
         (goto-char (max (line-beginning-position) (- (line-end-position) ,from-end)))
         (let ((blanks (save-excursion (back-to-indentation) (point))))
           (when (or ,in-blanks (< (point) blanks))
             (goto-char (max (point) blanks))))))))

(defun ornix-newline ()
  "Break the line, then let ornix re-indent as it does for Return."
  (interactive "*")
  ;; Newer eglot asks on its own after a typed line break; once is enough.
  (let ((post-self-insert-hook
         (remq 'eglot--post-self-insert-hook post-self-insert-hook)))
    (newline))
  (when (ornix--managed-p)
    (ornix--keeping-place
      (eglot-format (point) nil ?\n))))

(defun ornix-indent-region (start end)
  "Re-indent the lines from START to END through ornix."
  (if (not (ornix--managed-p))
      (indent-region-line-by-line start end)
    (save-excursion
      (goto-char start)
      (setq start (line-beginning-position))
      (goto-char end)
      ;; A region ending at a line's start leaves that line out.
      (unless (and (bolp) (> end start)) (setq end (line-end-position))))
    (ornix--keeping-place
      (eglot-format start end))))

(defun ornix-indent-line ()
  "Re-indent the current line through ornix (`indent-line-function')."
  (if (not (ornix--managed-p))
      'noindent
    (ornix--keeping-place
      (eglot-format (line-beginning-position) (line-end-position)))))

(defvar ornix-mode-map
  (let ((map (make-sparse-keymap)))
    (define-key map (kbd "RET") #'ornix-newline)
    ;; c-mode's own TAB would indent by its rules, not ornix's.
    (define-key map (kbd "TAB") #'indent-for-tab-command)
    map)
  "Keys of `ornix-mode'.")

(define-minor-mode ornix-mode
  "C indentation by ornix: Return, \"{\", \"}\", TAB and `indent-region'."
  :lighter " ornix"
  :keymap ornix-mode-map
  (if ornix-mode
      (progn
        (electric-indent-local-mode -1)
        (setq-local c-electric-flag nil)
        (setq-local indent-line-function #'ornix-indent-line)
        (setq-local indent-region-function #'ornix-indent-region))
    (kill-local-variable 'c-electric-flag)
    (kill-local-variable 'indent-line-function)
    (kill-local-variable 'indent-region-function)
    (electric-indent-local-mode 1)))

(defun ornix--setup ()
  "Serve this C buffer with ornix."
  (ornix-mode 1)
  (eglot-ensure))

(add-hook 'c-mode-hook #'ornix--setup)

(provide 'ornix)
;;; ornix.el ends here
