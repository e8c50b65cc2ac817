// A question the person answers before something is lost (a game replaced, a resignation): the
// page's <dialog id="confirm">, with its yes and no buttons.
export function ask(text, yes = "Yes") {
  const dialog = document.getElementById("confirm")
  dialog.querySelector(".question").textContent = text
  dialog.querySelector("button[value=yes]").textContent = yes
  dialog.returnValue = ""
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(dialog.returnValue === "yes"), { once: true })
    dialog.showModal()
  })
}
