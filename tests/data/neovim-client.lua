-- Starts quillmark-lsp through Neovim's own client (vim.lsp, as of Neovim 0.7), opens a page,
-- waits for its diagnostics, makes an edit, waits again, and writes what Neovim holds.
local server = os.getenv("QUILLMARK_LSP")
local page = os.getenv("QUILLMARK_PAGE")
local out = assert(io.open(os.getenv("QUILLMARK_OUT"), "w"))

local function dump(buf, label)
  out:write(label .. "\n")
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    out:write(string.format("%d:%d:%d:%s:%s\n", d.lnum + 1, d.col + 1, d.severity, d.source or "", d.message))
  end
end

local function has(buf, text)
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.message == text then
      return true
    end
  end
  return false
end

vim.cmd("edit " .. vim.fn.fnameescape(page))
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({ name = "quillmark", cmd = { server }, root_dir = vim.fn.fnamemodify(page, ":h") })
vim.lsp.buf_attach_client(buf, client)

if vim.wait(30000, function() return has(buf, "Error: <zzz> is not recognized!") end, 20) then
  dump(buf, "opened")
else
  out:write("timeout opened\n")
end

vim.api.nvim_buf_set_lines(buf, 1, 1, false, { "<p>\xf0\x9f\x98\x80<qqq>" })
if vim.wait(30000, function() return has(buf, "Error: <qqq> is not recognized!") end, 20) then
  dump(buf, "edited")
else
  out:write("timeout edited\n")
end
out:close()
vim.cmd("qa!")
